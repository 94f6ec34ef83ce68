#include "device_api/device_apis/canaan/canaan_device_api.h"

#include "device_api/device_apis/canaan/canaan_api_session.h"
#include "exceptions/app_exception.h"

namespace {

QString bodyOf(const Json &reply)
{
    const Json &body = reply.value("body", Json());
    return body.is_string() ? QString::fromStdString(body.get<std::string>()) : QString();
}

// The reply of a post, unless the device answered with its login page.
const Json &accepted(const Json &reply)
{
    if (canaan_pages::isLoginPage(bodyOf(reply)))
        throw AppException(QStringLiteral("error.repository.device_not_unlocked"));
    return reply;
}

} // namespace

template <typename R>
CanaanDeviceApi::Read<R> CanaanDeviceApi::read(QString path, std::function<R(const QString &)> parse,
                                               DeviceApiRequestContext request) const
{
    auto running = performRequestSafe(fetchRequest<std::monostate, R>(
        HttpMethod::get, std::move(path), [parse](const Json &reply) { return parse(bodyOf(reply)); },
        std::move(request), {}));
    co_return co_await running;
}

template <typename D, typename R>
QCoro::Task<R> CanaanDeviceApi::post(QString path, D form, std::function<R(const Json &)> parse,
                                     DeviceApiRequestContext request) const
{
    auto running = performRequest(fetchRequest<D, R>(
        HttpMethod::post, std::move(path), [parse](const Json &reply) { return parse(accepted(reply)); },
        std::move(request), std::move(form)));
    co_return co_await running;
}

CanaanDeviceApi::Read<canaan_pages::CgLog> CanaanDeviceApi::getCgLog(DeviceApiRequestContext request) const
{
    return read<canaan_pages::CgLog>(QStringLiteral("/updatecglog.cgi"), canaan_pages::cgLogFromPage,
                                     std::move(request));
}

CanaanDeviceApi::Read<AvalonCgConfigDto> CanaanDeviceApi::getCgConfig(DeviceApiRequestContext request) const
{
    return read<AvalonCgConfigDto>(
        QStringLiteral("/updatecgconf.cgi"),
        [](const QString &page) {
            return AvalonCgConfigDto::fromJson(
                canaan_pages::jsonFromCallback(page, QStringLiteral("CGConfCallback")));
        },
        std::move(request));
}

CanaanDeviceApi::Read<AvalonMinerInfoDto> CanaanDeviceApi::getMinerInfo(DeviceApiRequestContext request) const
{
    return read<AvalonMinerInfoDto>(
        QStringLiteral("/get_minerinfo.cgi"),
        [](const QString &page) {
            return AvalonMinerInfoDto::fromJson(
                canaan_pages::jsonFromCallback(page, QStringLiteral("minerinfoCallback")));
        },
        std::move(request));
}

QCoro::Task<HttpHeaders> CanaanDeviceApi::login(DeviceApiRequest<UnlockMethod> request) const
{
    const QString form = createUrlEncodedForm(Json{{"username", request.data.login.value_or(QString())},
                                                   {"passwd", request.data.password.value_or(QString())}});
    return post<QString, HttpHeaders>(
        QStringLiteral("/login.cgi"), form,
        [](const Json &reply) { return headersFromJson(reply.value("headers", Json())); },
        std::move(request));
}

QCoro::Task<void> CanaanDeviceApi::reboot(DeviceApiRequestContext request) const
{
    auto running = post<QString, bool>(
        QStringLiteral("/reboot.cgi"), QString(), [](const Json &) { return true; }, std::move(request));
    co_await running;
}

QCoro::Task<void> CanaanDeviceApi::setCgConfig(DeviceApiRequest<AvalonCgConfigDto> request) const
{
    const QString form = createUrlEncodedForm(request.data.toJson());
    auto running = post<QString, bool>(
        QStringLiteral("/cgconf.cgi"), form, [](const Json &) { return true; }, std::move(request));
    co_await running;
}

QCoro::Task<HttpHeaders> CanaanDeviceApi::headersCreator(DeviceApiCall call) const
{
    // The client frames the body itself: its Content-Length counts bytes, not characters.
    HttpHeaders headers{{"Host", call.host.hostText().toLatin1()},
                        {"Accept", "*/*"},
                        {"Content-Type", "application/x-www-form-urlencoded"},
                        {"Connection", "Keep-Alive"}};
    if (const auto *session = dynamic_cast<const CookieApiSession *>(call.apiSession.get()))
        if (const auto cookie = session->toRequestHeader())
            headers.append(*cookie);
    co_return headers;
}

QCoro::Task<Json> CanaanDeviceApi::responseFactory(HttpResponse response) const
{
    co_return Json{{"headers", headersToJson(response.headers)},
                   {"body", response.body.isEmpty() ? Json() : Json(QString::fromUtf8(response.body))}};
}
