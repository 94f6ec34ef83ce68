/*
 * Talks to the CGI scripts of stock Antminer firmware: each operation names a script, a body and a
 * parser, and the base class's request helpers do the sending. handleFetching runs a signed call
 * through a WatchingTransport, and a 401 that carries a challenge renews the session's digest for
 * one more try. headersCreator signs the call, and responseFactory turns the body into the JSON
 * object the parsers work on. The digest state belongs to the session, so a renewal also affects
 * later calls made with the same session. reboot adds a watcher of its own, which the one in
 * handleFetching then wraps.
 */
#include "device_api/device_apis/bitmain/bitmain_device_api.h"

#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"
#include "device_api/http_client/http_client.h"
#include "device_api/http_client/http_transport.h"
#include "exceptions/app_exception.h"
#include "exceptions/http_client_error.h"
#include "util/json/bounded_json.h"
#include "util/json/json_helpers.h"

#include <QFileInfo>
#include <variant>

namespace {

// Passes a client's exchanges on to its own transport and keeps what the last one showed: the
// Digest challenge a refusal (401) carried, and whether it failed after the whole request had
// gone out. Lives on the calling thread for the calls of one operation.
class WatchingTransport : public HttpTransport {
public:
    explicit WatchingTransport(std::shared_ptr<const HttpTransport> inner) : _inner(std::move(inner)) { }

    // `client` sending through `watcher`.
    static HttpClient watched(const HttpClient &client, std::shared_ptr<const WatchingTransport> watcher)
    {
        return HttpClient({.baseUrl = client.baseUrl(),
                           .timeouts = client.timeouts(),
                           .acceptAnyCertificate = client.acceptsAnyCertificate(),
                           .transport = std::move(watcher)});
    }

    QCoro::Task<HttpResponse> fetch(HttpClient client, HttpRequest request) const override
    {
        // Both notes are cleared per exchange, so after a retry they describe the second try and
        // nothing left over from the first.
        _challenge.reset();
        _failedAfterSending = false;
        auto fetching = _inner->fetch(client, std::move(request));
        try {
            HttpResponse response = co_await fetching;
            if (response.statusCode == 401)
                _challenge =
                    DigestChallenge::fromHeaderValues(headerValues(response.headers, "WWW-Authenticate"));
            co_return response;
        } catch (const HttpClientError &error) {
            // Other exceptions leave the flag false, so reboot passes them on as failures.
            _failedAfterSending = error.requestSent();
            throw;
        }
    }

    const std::optional<DigestChallenge> &challenge() const { return _challenge; }
    bool failedAfterSending() const { return _failedAfterSending; }

private:
    std::shared_ptr<const HttpTransport> _inner;
    // Mutable because fetch is const in the transport interface, yet has to leave its notes for
    // the caller that holds the watcher.
    mutable std::optional<DigestChallenge> _challenge;
    mutable bool _failedAfterSending = false;
};

template <typename R>
using Parser = std::function<R(const Json &)>;

// A reply whose content does not matter.
const Parser<Json> anyReply = [](const Json &reply) { return reply; };

// The parser keeps the bare pointer, so the key has to outlive it; the callers pass string
// literals.
Parser<std::optional<bool>> switchUnder(const char *key)
{
    return [key](const Json &reply) { return json_helpers::optional<bool>(reply, key); };
}

} // namespace

QCoro::Task<std::optional<AntminerConfDto>>
BitmainDeviceApi::getMinerConfig(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/cgi-bin/get_miner_conf.cgi"), AntminerConfDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<AntminerSSeriesStatsDto>>
BitmainDeviceApi::getSSeriesStats(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/cgi-bin/stats.cgi"), AntminerSSeriesStatsDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<AntminerZSeriesStatsDto>>
BitmainDeviceApi::getZSeriesStats(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/cgi-bin/miner_stats.cgi"), AntminerZSeriesStatsDto::fromJson,
               std::move(request));
}

QCoro::Task<std::optional<bool>> BitmainDeviceApi::getSSeriesBlink(DeviceApiRequestContext request) const
{
    // The result is nested: the outer optional is empty when the request failed, the inner one
    // when the reply has no usable "blink". Both end up as no value.
    auto reading =
        get(QStringLiteral("/cgi-bin/get_blink_status.cgi"), switchUnder("blink"), std::move(request));
    co_return (co_await reading).value_or(std::nullopt);
}

QCoro::Task<std::optional<bool>> BitmainDeviceApi::getZSeriesBlink(DeviceApiRequestContext request) const
{
    // This read is a POST to the same script that setZSeriesBlink commands; the action in the body
    // makes it a query.
    return performRequestNullableSafe(fetchRequest<QString, std::optional<bool>>(
        HttpMethod::post, QStringLiteral("/cgi-bin/blink.cgi"), switchUnder("isBlinking"), std::move(request),
        QStringLiteral("action=onPageLoaded")));
}

QCoro::Task<std::optional<MinerTypeDto>> BitmainDeviceApi::getMinerType(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/cgi-bin/miner_type.cgi"), MinerTypeDto::fromJson, std::move(request));
}

QCoro::Task<std::optional<AntminerSystemInfoDto>>
BitmainDeviceApi::getSystemInfo(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/cgi-bin/get_system_info.cgi"), AntminerSystemInfoDto::fromJson,
               std::move(request));
}

QCoro::Task<void> BitmainDeviceApi::reboot(DeviceApiRequestContext request) const
{
    // The watcher is held here because its notes are needed after the call has failed.
    const auto watcher = std::make_shared<const WatchingTransport>(request.client.transport());
    request.client = WatchingTransport::watched(request.client, watcher);
    std::exception_ptr failure;
    try {
        auto rebooting = send(HttpMethod::get, QStringLiteral("/cgi-bin/reboot.cgi"), std::monostate(),
                              anyReply, request, true);
        co_await rebooting;
    } catch (...) {
        failure = std::current_exception();
    }
    // A connection lost after sending sets the flag and counts as success. An error status arrives
    // as a response, leaves the flag false and is thrown again.
    if (failure && !watcher->failedAfterSending())
        std::rethrow_exception(failure);
}

QCoro::Task<void> BitmainDeviceApi::setSSeriesBlink(DeviceApiRequest<IsEnabledParam> request) const
{
    // Both series have a script at this path. A plain-text answer reaches this check as
    // {"response": …} from responseFactory, so it has no "code" and is refused as well, as is a
    // numeric code.
    const Parser<Json> codeRequired = [](const Json &reply) {
        const Json *code = json_helpers::find(reply, "code");
        if (!code || !code->is_string())
            throw AppException(QStringLiteral("error.unsupported"));
        return reply;
    };
    Json body = Json::object();
    body["blink"] = request.data.on;
    auto sending = send(HttpMethod::post, QStringLiteral("/cgi-bin/blink.cgi"), std::move(body), codeRequired,
                        std::move(request));
    co_await sending;
}

QCoro::Task<void> BitmainDeviceApi::setZSeriesBlink(DeviceApiRequest<IsEnabledParam> request) const
{
    const QString action =
        request.data.on ? QStringLiteral("action=startBlink") : QStringLiteral("action=stopBlink");
    auto sending = post(QStringLiteral("/cgi-bin/blink.cgi"), action, std::move(request));
    co_await sending;
}

QCoro::Task<AntminerConfigResponseDto>
BitmainDeviceApi::setSMinerConfig(DeviceApiRequest<QString> request) const
{
    // Taken out first, because the request is moved in the same call and the order in which
    // arguments are evaluated is not fixed.
    QString form = request.data;
    return send(HttpMethod::post, QStringLiteral("/cgi-bin/set_miner_conf.cgi"), std::move(form),
                AntminerConfigResponseDto::fromJson, std::move(request));
}

QCoro::Task<bool> BitmainDeviceApi::setZMinerConfig(DeviceApiRequest<AntminerConfDto> request) const
{
    // This function is no coroutine, so the exception for too few pools leaves the call itself,
    // before there is a task to await.
    const QString form = request.data.toZSeriesForm();
    // A plain-text body such as "OK saved" arrives as {"response": "OK saved"} and gives true; an
    // object without "response" gives false instead of an error.
    const Parser<bool> saysOk = [](const Json &reply) {
        const Json *response = json_helpers::find(reply, "response");
        if (!response)
            return false;
        return cgminer_fields::anyText(*response).toLower().contains(QLatin1String("ok"));
    };
    return send(HttpMethod::post, QStringLiteral("/cgi-bin/set_miner_conf.cgi"), form, saysOk,
                std::move(request));
}

QCoro::Task<void> BitmainDeviceApi::updateFirmware(DeviceApiRequest<UpdateFirmwareParam> request) const
{
    // Built before the request is moved into post, since it reads the path from it. The device
    // gets the bare file name: "/tmp/fw/a.tar.gz" is sent as "a.tar.gz".
    MultipartForm form{.files = {{
                           .field = QStringLiteral("datafile"),
                           .path = request.data.file,
                           .fileName = QFileInfo(request.data.file).fileName(),
                           .contentType = "application/x-gzip",
                       }}};
    auto sending = post(QStringLiteral("/cgi-bin/upgrade.cgi"), std::move(form), std::move(request));
    co_await sending;
}

QCoro::Task<std::shared_ptr<const BitmainApiSession>>
BitmainDeviceApi::unlock(DeviceApiRequest<UnlockMethod> request) const
{
    // The request is copied, not moved, because the check below still needs its context.
    auto creating = BitmainApiSession::createSession(request);
    std::shared_ptr<const BitmainApiSession> session = co_await creating;
    // Takes just the context part and puts the new session in it, so that the check is signed.
    // This signed request is what proves the credentials; until it succeeds the session is not
    // handed out.
    DeviceApiRequestContext check = request;
    check.apiSession = session;
    auto sending = send(HttpMethod::get, QStringLiteral("/cgi-bin/get_miner_conf.cgi"), std::monostate(),
                        anyReply, std::move(check));
    co_await sending;
    co_return session;
}

QCoro::Task<Json> BitmainDeviceApi::handleFetching(DeviceApiCall call) const
{
    // Without a session there is no digest to renew, so a refusal goes straight to the caller.
    const BitmainApiSession *session = call.session<BitmainApiSession>();
    if (!session) {
        auto fetching = DeviceApi::handleFetching(call);
        co_return co_await fetching;
    }

    const auto watcher = std::make_shared<const WatchingTransport>(call.client.transport());
    // A copy gets the watched client, and call keeps the original one for the second try.
    DeviceApiCall watched = call;
    watched.client = WatchingTransport::watched(call.client, watcher);
    auto first = DeviceApi::handleFetching(watched);
    std::optional<Json> reply;
    // The failure is stored because co_await is not allowed inside a catch handler, and the second
    // try has to await.
    std::exception_ptr failure;
    try {
        reply = co_await first;
    } catch (...) {
        failure = std::current_exception();
    }
    if (reply)
        co_return std::move(*reply);
    // A refusal with a fresh challenge: the device dropped or outdated the nonce (or the
    // credentials are wrong, which the second try shows). One more try, never a loop.
    if (!watcher->challenge())
        std::rethrow_exception(failure);
    // Has to come before the second fetch, which is signed from the session's current digest
    // state.
    session->digest().renew(*watcher->challenge());
    auto second = DeviceApi::handleFetching(call);
    co_return co_await second;
}

QCoro::Task<HttpHeaders> BitmainDeviceApi::headersCreator(DeviceApiCall call) const
{
    HttpHeaders headers{{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    // The digest covers this method and path, so a header made for one call does not fit another.
    if (const BitmainApiSession *session = call.session<BitmainApiSession>())
        headers.append(session->toRequestHeader(call.method, call.path));
    co_return headers;
}

QCoro::Task<Json> BitmainDeviceApi::responseFactory(HttpResponse response) const
{
    // A body of OK becomes {"response": "OK"}, which setZMinerConfig relies on, while [1] is valid
    // JSON but no object and throws.
    std::optional<Json> reply = bounded_json::parseIfValid(response.body);
    if (!reply)
        co_return Json{{"response", QString::fromUtf8(response.body)}};
    if (!reply->is_object())
        throw AppException(QStringLiteral("The device's reply is no JSON object"));
    co_return std::move(*reply);
}
