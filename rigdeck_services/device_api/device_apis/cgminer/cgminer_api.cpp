#include "device_api/device_apis/cgminer/cgminer_api.h"

#include "device_api/device_apis/cgminer/cgminer_reply_decoder.h"
#include "exceptions/app_exception.h"
#include "runtime/logging/secret_redactor.h"

namespace {

// The parameter and each of its comma-separated values masked in a device's message: a
// pool's "url,user,pass" or a session id must not reach a log or the console through an
// error the device repeats them in. Values of one or two characters are left alone.
QString masked(QString text, const std::optional<QString> &parameter)
{
    if (!parameter || parameter->isEmpty())
        return text;
    const QString mask = QString::fromLatin1(SecretRedactor::mask);
    text.replace(*parameter, mask);
    for (const QString &value : parameter->split(u','))
        if (value.size() > 2)
            text.replace(value, mask);
    return text;
}

} // namespace

QCoro::Task<std::optional<CgminerStatsDto>> CgMinerApi::stats(DeviceApiRequestContext request) const
{
    return readCommand("stats", &CgminerStatsDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<CgminerSummaryDto>> CgMinerApi::summary(DeviceApiRequestContext request) const
{
    return readCommand("summary", &CgminerSummaryDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<CgminerPoolsDto>> CgMinerApi::pools(DeviceApiRequestContext request) const
{
    return readCommand("pools", &CgminerPoolsDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<CgminerDevDetailsDto>> CgMinerApi::devDetails(DeviceApiRequestContext request) const
{
    return readCommand("devdetails", &CgminerDevDetailsDto::fromJson, std::move(request));
}

QCoro::Task<Json> CgMinerApi::responseFactory(HttpResponse response) const
{
    if (response.body.isEmpty())
        co_return Json::object();
    co_return cgminer_reply_decoder::decode(response.body);
}

void CgMinerApi::checkStatus(const CgminerResponseDto &record, const std::optional<QString> &parameter)
{
    for (const CgminerRequestStatusDto &entry : record.status) {
        if (!entry.isError())
            continue;
        const auto message = entry.msg ? std::optional(masked(*entry.msg, parameter)) : std::nullopt;
        throw AppException(message,
                           {.innerError = masked(QString::fromStdString(entry.toJson().dump()), parameter)});
    }
}
