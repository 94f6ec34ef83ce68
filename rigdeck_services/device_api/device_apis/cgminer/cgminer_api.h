#pragma once

#include "device_api/device_api.h"
#include "device_api/device_apis/cgminer/cgminer_replies.h"

#include <QString>
#include <optional>

// The device API of the cgminer JSON API on TCP port 4028, and the base of the vendor APIs
// that speak it with commands of their own (LuxOS, Braiins OS). Its clients carry a
// CgMinerRequestAdapter as transport; each command is a fetch request with no verb and the
// command as path, whose parser builds the reply record and then fails on an error status.
// Stateless: one constant instance serves every device.
class CgMinerApi : public DeviceApi {
public:
    template <typename R>
    using RecordReader = R (*)(const Json &);

    // The four commands; each gives nothing on any failure.
    QCoro::Task<std::optional<CgminerStatsDto>> stats(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<CgminerSummaryDto>> summary(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<CgminerPoolsDto>> pools(DeviceApiRequestContext request) const;
    QCoro::Task<std::optional<CgminerDevDetailsDto>> devDetails(DeviceApiRequestContext request) const;

    // The reply text decoded (cgminer_reply_decoder); an empty object for a reply without data.
    QCoro::Task<Json> responseFactory(HttpResponse response) const override;

    // A parser that reads the record with `read` and then fails with AppException when a
    // STATUS entry is "E" or "F": the first such entry's "Msg" as message, the entry as
    // inner error. Anything of `parameter` that the device repeats in its message is masked,
    // as parameters may carry secrets.
    template <typename R>
    static std::function<R(const Json &)> cgMinerResultFactoryWrapper(RecordReader<R> read,
                                                                      std::optional<QString> parameter = {});

protected:
    // One command with an optional parameter, built as every command of the API is.
    template <typename R>
    static DeviceApiFetchRequest<std::optional<QString>, R>
    commandRequest(const char *command, RecordReader<R> read, DeviceApiRequestContext request,
                   std::optional<QString> parameter = {})
    {
        auto parser = cgMinerResultFactoryWrapper(read, parameter);
        return DeviceApiFetchRequest<std::optional<QString>, R>::fromDeviceApiRequest(
            HttpMethod::none, QString::fromLatin1(command), std::move(parser),
            {std::move(request), std::move(parameter)});
    }

    // A read that gives nothing on any failure.
    template <typename R>
    QCoro::Task<std::optional<R>> readCommand(const char *command, RecordReader<R> read,
                                              DeviceApiRequestContext request) const
    {
        return performRequestSafe(commandRequest(command, read, std::move(request)));
    }

    // Throws the AppException of the first error status, if any.
    static void checkStatus(const CgminerResponseDto &record, const std::optional<QString> &parameter);
};

template <typename R>
std::function<R(const Json &)> CgMinerApi::cgMinerResultFactoryWrapper(RecordReader<R> read,
                                                                       std::optional<QString> parameter)
{
    return [read, parameter = std::move(parameter)](const Json &reply) {
        R record = read(reply);
        checkStatus(record, parameter);
        return record;
    };
}
