/*
 * Reads, unlocks and commands an Auradine device over HTTP with JSON bodies. responseFactory turns
 * each accepted reply into an object with "headers" and "response", because the login needs the
 * reply's cookie as well as its body; readReply and sessionOf then unwrap it. unlock must succeed
 * first to obtain an AuradineApiSession, which headersCreator adds to calls whose context carries
 * it. Reads give no record on failure, whereas unlock, restart and updatePools throw.
 */
#include "device_api/device_apis/auradine/auradine_device_api.h"

#include "device_api/api_session/session_cookie.h"
#include "device_api/device_apis/auradine/auradine_api_session.h"
#include "exceptions/api_exception.h"
#include "util/json/bounded_json.h"

namespace {

// The result refers into the given reply, which must outlive it; without a "response" member it
// refers to a shared null value.
const Json &responseOf(const Json &reply)
{
    static const Json none;
    const auto found = reply.find("response");
    return found == reply.end() ? none : *found;
}

// The session of a login reply: the token of its "Token" list and its first cookie.
AuradineApiSession sessionOf(const Json &reply)
{
    // For {"Token":[{"Token":"abc"}]} the token is "abc". A response that is no object makes
    // value() throw, which fails the login just as a missing token does.
    const Json &tokens = responseOf(reply).value("Token", Json());
    const Json token = tokens.is_array() && !tokens.empty() && tokens[0].is_object()
                           ? tokens[0].value("Token", Json())
                           : Json();
    if (!token.is_string())
        throw AppException(QStringLiteral("Login reply without token"));
    // The headers are in the reply because responseFactory put them there; changing that wrapper
    // breaks the login.
    const QList<QByteArray> cookies =
        headerValues(DeviceApi::headersFromJson(reply.value("headers", Json())), "Set-Cookie");
    if (cookies.isEmpty())
        throw AppException(QStringLiteral("Login reply without session cookie"));
    return {QString::fromStdString(token.get<std::string>()), session_cookie::pair(cookies.front())};
}

// The record of a read's reply; over HTTP a STATUS, when there is one, is a list.
template <typename R>
R readReply(const Json &reply)
{
    const Json &response = responseOf(reply);
    // Thrown inside the parser, so performRequest reports it and the read ends without a record.
    if (response.contains("STATUS") && !response["STATUS"].is_array())
        throw std::invalid_argument("a STATUS that is no list");
    return readAuradineReply<R>(response);
}

} // namespace

AuradineDeviceApi::Read<AuradineFanResponseDto> AuradineDeviceApi::fan(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/fan"), readReply<AuradineFanResponseDto>, std::move(request));
}

AuradineDeviceApi::Read<AuradineSummaryResponseDto>
AuradineDeviceApi::auradineSummary(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/summary"), readReply<AuradineSummaryResponseDto>, std::move(request));
}

AuradineDeviceApi::Read<AuradineTemperatureResponseDto>
AuradineDeviceApi::temperature(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/temperature"), readReply<AuradineTemperatureResponseDto>, std::move(request));
}

AuradineDeviceApi::Read<AuradineIpReportResponseDto>
AuradineDeviceApi::ipReport(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/ipreport2"), readReply<AuradineIpReportResponseDto>, std::move(request));
}

AuradineDeviceApi::Read<AuradinePoolResponseDto>
AuradineDeviceApi::auradinePools(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/pools"), readReply<AuradinePoolResponseDto>, std::move(request));
}

QCoro::Task<AuradineApiSession> AuradineDeviceApi::unlock(DeviceApiRequest<UnlockMethod> request) const
{
    // An absent login or password is sent as an empty text, not left out.
    const Json body{{"command", "token"},
                    {"user", request.data.login.value_or(QString())},
                    {"password", request.data.password.value_or(QString())}};
    auto running = send(HttpMethod::post, QStringLiteral("/login"), body, sessionOf, std::move(request));
    co_return co_await running;
}

QCoro::Task<void> AuradineDeviceApi::restart(DeviceApiRequest<AuradineRestartCommandDto> request) const
{
    // Built before the call below, since the request is moved there and the order in which
    // arguments are evaluated is not fixed.
    const Json body = request.data.toJson();
    return post(QStringLiteral("/restart"), body, std::move(request));
}

QCoro::Task<void>
AuradineDeviceApi::updatePools(DeviceApiRequest<AuradinePoolConfigurationChangeDto> request) const
{
    const Json body = request.data.toJson();
    // post ignores the reply's content, so a refusal by the device surfaces through the HTTP
    // status or the STATUS check in responseFactory.
    return post(QStringLiteral("/updatepools"), body, std::move(request));
}

QCoro::Task<HttpHeaders> AuradineDeviceApi::headersCreator(DeviceApiCall call) const
{
    HttpHeaders headers{{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    // Without a session of this family just the two fixed headers go out, as on a first login.
    if (const auto *session = call.session<AuradineApiSession>())
        headers += session->toRequestHeaders();
    co_return headers;
}

QCoro::Task<Json> AuradineDeviceApi::responseFactory(HttpResponse response) const
{
    // The content type is not consulted: any body that parses counts as JSON, and any other is
    // kept as text.
    std::optional<Json> parsed = bounded_json::parseIfValid(response.body);
    Json body = parsed ? std::move(*parsed) : Json(QString::fromUtf8(response.body));
    // Points into body, so body must not be moved until the check below is done.
    const Json *status = body.is_object() && body.contains("STATUS") ? &body["STATUS"] : nullptr;
    if (status && status->is_array() && !status->empty() && status->front().is_object()) {
        const Json &entry = status->front();
        const Json state = entry.value("STATUS", Json());
        // Anything but "S" fails the call, a missing state included, even under a successful HTTP
        // status. A reply without a STATUS list, or with an empty one, passes unchecked.
        if (state != "S") {
            const Json message = entry.value("Msg", Json());
            throw ApiException::fromDeviceMessage(message.is_string()
                                                      ? QString::fromStdString(message.get<std::string>())
                                                      : QStringLiteral("null"),
                                                  QString::fromStdString(entry.dump()));
        }
    }
    // Being an object, this passes through parserInput unchanged, even when the body was a list or
    // a text.
    co_return Json{{"headers", headersToJson(response.headers)}, {"response", std::move(body)}};
}
