/*
 * Talks to the web pages of an Avalon device. responseFactory packs each HTTP reply into a JSON
 * object with "headers" and "body", and the readers handed to `get` and `send` unpack it again
 * through bodyOf, so both sides must agree on these two keys. Reads parse the page text; posts
 * pass through `accepted`, which turns a login page into an exception. headersCreator adds the
 * session's cookie, if there is one.
 */
#include "device_api/device_apis/canaan/canaan_device_api.h"

#include "device_api/device_apis/canaan/canaan_api_session.h"
#include "exceptions/app_exception.h"

namespace {

// A null body, which responseFactory writes for an empty one, comes out as empty text; the type
// check is needed because the default of `value` covers only a missing key.
QString bodyOf(const Json &reply)
{
    const Json &body = reply.value("body", Json());
    return body.is_string() ? QString::fromStdString(body.get<std::string>()) : QString();
}

// The reply of a post, unless the device answered with its login page.
const Json &accepted(const Json &reply)
{
    // An empty body is no login page, so a post answered without text counts as accepted.
    if (canaan_pages::isLoginPage(bodyOf(reply)))
        throw AppException(QStringLiteral("error.repository.device_not_unlocked"));
    return reply;
}

// A reader of a page's text.
template <typename Parse>
auto onPage(Parse parse)
{
    // Holds its own copy of `parse`, since the returned reader outlives this call.
    return [parse](const Json &reply) { return parse(bodyOf(reply)); };
}

// A post's reply that only has to be no login page.
bool acceptedReply(const Json &reply)
{
    accepted(reply);
    return true;
}

} // namespace

CanaanDeviceApi::Read<canaan_pages::CgLog> CanaanDeviceApi::getCgLog(DeviceApiRequestContext request) const
{
    // A page without the callback, such as a login page, doesn't fail this read: it gives a log
    // with both parts absent.
    return get(QStringLiteral("/updatecglog.cgi"), onPage(canaan_pages::cgLogFromPage), std::move(request));
}

CanaanDeviceApi::Read<AvalonCgConfigDto> CanaanDeviceApi::getCgConfig(DeviceApiRequestContext request) const
{
    // Without the callback in the page the record gets an empty object and throws on its first
    // required key, which makes the read fail.
    return get(QStringLiteral("/updatecgconf.cgi"), onPage([](const QString &page) {
                   return AvalonCgConfigDto::fromJson(
                       canaan_pages::jsonFromCallback(page, QStringLiteral("CGConfCallback")));
               }),
               std::move(request));
}

CanaanDeviceApi::Read<AvalonMinerInfoDto> CanaanDeviceApi::getMinerInfo(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/get_minerinfo.cgi"), onPage([](const QString &page) {
                   return AvalonMinerInfoDto::fromJson(
                       canaan_pages::jsonFromCallback(page, QStringLiteral("minerinfoCallback")));
               }),
               std::move(request));
}

QCoro::Task<HttpHeaders> CanaanDeviceApi::login(DeviceApiRequest<UnlockMethod> request) const
{
    // Built before `request` is moved into `send`. A missing user name or password is posted as
    // empty text.
    const QString form = createUrlEncodedForm(Json{{"username", request.data.login.value_or(QString())},
                                                   {"passwd", request.data.password.value_or(QString())}});
    return send(
        HttpMethod::post, QStringLiteral("/login.cgi"), form,
        [](const Json &reply) { return headersFromJson(accepted(reply).value("headers", Json())); },
        std::move(request));
}

QCoro::Task<void> CanaanDeviceApi::reboot(DeviceApiRequestContext request) const
{
    auto running =
        send(HttpMethod::post, QStringLiteral("/reboot.cgi"), QString(), acceptedReply, std::move(request));
    // The reader's result carries nothing; awaiting is what passes a failed post or a login page
    // on to the caller.
    co_await running;
}

QCoro::Task<void> CanaanDeviceApi::setCgConfig(DeviceApiRequest<AvalonCgConfigDto> request) const
{
    // toJson writes all ten keys, so the post also sends the pools that are empty.
    const QString form = createUrlEncodedForm(request.data.toJson());
    auto running =
        send(HttpMethod::post, QStringLiteral("/cgconf.cgi"), form, acceptedReply, std::move(request));
    co_await running;
}

QCoro::Task<HttpHeaders> CanaanDeviceApi::headersCreator(DeviceApiCall call) const
{
    // The client frames the body itself: its Content-Length counts bytes, not characters.
    HttpHeaders headers{{"Host", call.host.hostText().toLatin1()},
                        {"Accept", "*/*"},
                        {"Content-Type", "application/x-www-form-urlencoded"},
                        {"Connection", "Keep-Alive"}};
    // Asks for the base type, as only the cookie matters here. Without a session, or when it
    // yields no header, the request goes out without a cookie, as the first login does.
    if (const auto *session = call.session<CookieApiSession>())
        if (const auto cookie = session->toRequestHeader())
            headers.append(*cookie);
    co_return headers;
}

QCoro::Task<Json> CanaanDeviceApi::responseFactory(HttpResponse response) const
{
    co_return Json{{"headers", headersToJson(response.headers)},
                   {"body", response.body.isEmpty() ? Json() : Json(QString::fromUtf8(response.body))}};
}
