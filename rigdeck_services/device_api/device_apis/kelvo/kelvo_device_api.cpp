/*
 * Turns calls on a Kelvo miner into HTTP requests and their JSON replies into records. Reads go
 * through `get` and yield nothing on failure, while `send` and `post` let the failure out to the
 * caller. Replies are first screened by `responseFactory`, which lets only a JSON object or list
 * through, and then decoded, mostly by `parsed`. `diagnosticReport` is the exception: it streams
 * its reply to a sink on the client itself, so it sets headers, size bound and error translation
 * on its own. `headersOf` serves both routes, so the session header is added in one place.
 */
#include "device_api/device_apis/kelvo/kelvo_device_api.h"

#include "device_api/device_apis/kelvo/kelvo_api_session.h"
#include "exceptions/api_exception.h"
#include "exceptions/app_exception.h"
#include "exceptions/http_client_error.h"
#include "util/json/bounded_json.h"

#include <variant>

namespace {

// The record `fromJson` reads from a reply; a reply it reads as no record fails.
template <typename T>
T parsed(const Json &json)
{
    // `fromJson` gives a result that may be empty, and the emptiness becomes an exception here,
    // because the callers expect either a record or a throw.
    auto record = T::fromJson(json);
    if (!record)
        throw AppException(QStringLiteral("Json parsing failed"));
    // `*record` is not a plain local name, so without the move the whole record would be copied on
    // return.
    return std::move(*record);
}

// The result of the two firmware operations, which do not decode a result from the reply. It is
// handed out only after the awaited `post` has returned without throwing.
const KelvoSaveConfigResultDto rebootOnly{.rebootRequired = true, .restartRequired = false};

// Markup where JSON was asked for: an HTML or XML page.
bool isMarkup(const QByteArray &body)
{
    // Leading whitespace is skipped first, so "\n <html>" counts as markup. No JSON text starts
    // with '<', so a real reply is not caught.
    return body.trimmed().startsWith('<');
}

// The reply refused, its first bytes kept for the log.
ApiException refusedReply(const char *reason, const QByteArray &body)
{
    // Counted in bytes, not characters: of a 1000-byte page the first 256 are kept, and a shorter
    // body is kept whole.
    constexpr qsizetype shown = 256;
    return ApiException::fromDeviceMessage(QString::fromLatin1(reason), QString::fromUtf8(body.left(shown)));
}

// Of a refused report request's reply, what its error text shows.
constexpr qsizetype maxRefusalBytes = 4096;

// The sink's own failure as it is; a refused reply with the start of its body; any other failure
// of the request as an ApiException.
std::exception_ptr reportFailure(const std::exception_ptr &failure, const QByteArray &refusal)
{
    // Rethrowing is the way to learn the type behind an `exception_ptr`; nothing leaves this
    // function as a throw, each branch returns a pointer.
    try {
        std::rethrow_exception(failure);
    } catch (const AppException &) {
        return failure;
    } catch (const HttpClientError &error) {
        // Without a response there is no status or body to report, as when the connection failed.
        if (!error.response())
            return std::make_exception_ptr(ApiException::fromError(failure));
        // Works on a copy of the response. The body was streamed in pieces, so the start collected
        // by the caller is put in its place before the error text is made.
        HttpResponse response = *error.response();
        response.body = refusal;
        return std::make_exception_ptr(ApiException::fromResponse(response));
    } catch (...) {
        return std::make_exception_ptr(ApiException::fromError(failure));
    }
}

} // namespace

KelvoDeviceApi::Read<KelvoSummaryDto> KelvoDeviceApi::summary(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/summary"), parsed<KelvoSummaryDto>, std::move(request));
}

KelvoDeviceApi::Read<KelvoStatusPaneDto> KelvoDeviceApi::status(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/status"), parsed<KelvoStatusPaneDto>, std::move(request));
}

KelvoDeviceApi::Read<KelvoPerfSummaryDto> KelvoDeviceApi::perfSummary(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/perf-summary"), parsed<KelvoPerfSummaryDto>, std::move(request));
}

KelvoDeviceApi::Read<KelvoInfoJsonDto> KelvoDeviceApi::info(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/info"), parsed<KelvoInfoJsonDto>, std::move(request));
}

KelvoDeviceApi::Read<KelvoFactoryInfoReplyDto>
KelvoDeviceApi::chainsFactoryInfo(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/chains/factory-info"), parsed<KelvoFactoryInfoReplyDto>, std::move(request));
}

KelvoDeviceApi::Read<KelvoViewConfigDto> KelvoDeviceApi::getSettings(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/settings"), parsed<KelvoViewConfigDto>, std::move(request));
}

KelvoDeviceApi::Read<Json> KelvoDeviceApi::getLayout(DeviceApiRequestContext request) const
{
    // The identity reader takes the place of `parsed`, since the layout has no record type here.
    return get(
        QStringLiteral("/layout"), [](const Json &json) { return json; }, std::move(request));
}

KelvoDeviceApi::Read<KelvoMetricsReplyDto>
KelvoDeviceApi::metrics(DeviceApiRequest<GetMetricsTaskParam> request) const
{
    // A slice of 3600 and a step of 60 give "/metrics?time_slice=3600&step=60". The path is built
    // before the request is moved away.
    const QString path = QStringLiteral("/metrics?time_slice=%1&step=%2")
                             .arg(request.data.metricsSlice)
                             .arg(request.data.metricsStep);
    return get(path, parsed<KelvoMetricsReplyDto>, std::move(request));
}

KelvoDeviceApi::Read<std::vector<KelvoAutotunePresetDtoDto>>
KelvoDeviceApi::presets(DeviceApiRequestContext request) const
{
    // The presets sit under "list" in the reply. When the key is missing, `listFromJson` receives
    // a JSON null and decides what that means.
    return get(
        QStringLiteral("/autotune/presets"),
        [](const Json &json) { return KelvoAutotunePresetDtoDto::listFromJson(json.value("list", Json())); },
        std::move(request));
}

QCoro::Task<QString> KelvoDeviceApi::unlock(DeviceApiRequest<KelvoUnlockParam> request) const
{
    const Json body{{"pw", request.data.pw.toStdString()}};
    auto running = send(
        HttpMethod::post, QStringLiteral("/unlock"), body,
        [](const Json &json) {
            // A missing token reads as null and fails the string check, like a number would, so a
            // caller gets a string from the reply or an exception.
            const Json token = json.value("token", Json());
            if (!token.is_string())
                throw AppException(QStringLiteral("Json parsing failed"));
            return QString::fromStdString(token.get<std::string>());
        },
        std::move(request));
    co_return co_await running;
}

QCoro::Task<KelvoSaveConfigResultDto> KelvoDeviceApi::updateSettings(DeviceApiRequest<Json> request) const
{
    // A copy, so the request is moved on with its own data intact.
    Json body = request.data;
    auto running = send(HttpMethod::post, QStringLiteral("/settings"), std::move(body),
                        parsed<KelvoSaveConfigResultDto>, std::move(request));
    co_return co_await running;
}

QCoro::Task<void> KelvoDeviceApi::addApiKey(DeviceApiRequest<KelvoApiKeyParam> request) const
{
    // An absent description is sent as an explicit null, giving {"description": null, "key":
    // "abc"}, rather than leaving the member out.
    const Json description =
        request.data.description ? Json(request.data.description->toStdString()) : Json();
    return post(QStringLiteral("/apikeys"),
                Json{{"description", description}, {"key", request.data.key.toStdString()}},
                std::move(request));
}

QCoro::Task<void> KelvoDeviceApi::deleteApiKey(DeviceApiRequest<KelvoApiKeyParam> request) const
{
    // Only the key identifies the entry; a description in the parameter is not sent.
    return post(QStringLiteral("/apikeys/delete"), Json{{"key", request.data.key.toStdString()}},
                std::move(request));
}

QCoro::Task<void> KelvoDeviceApi::switchPool(DeviceApiRequest<int> request) const
{
    return post(QStringLiteral("/mining/switch-pool"), Json{{"pool_id", request.data}}, std::move(request));
}

QCoro::Task<void> KelvoDeviceApi::reboot(DeviceApiRequestContext request) const
{
    // Targets the whole system, whereas `restart`, `start` and `stop` below address paths under
    // "/mining".
    return post(QStringLiteral("/system/reboot"), Json(), std::move(request));
}

QCoro::Task<void> KelvoDeviceApi::restart(DeviceApiRequestContext request) const
{
    return post(QStringLiteral("/mining/restart"), Json(), std::move(request));
}

QCoro::Task<void> KelvoDeviceApi::start(DeviceApiRequestContext request) const
{
    return post(QStringLiteral("/mining/start"), Json(), std::move(request));
}

QCoro::Task<void> KelvoDeviceApi::stop(DeviceApiRequestContext request) const
{
    return post(QStringLiteral("/mining/stop"), Json(), std::move(request));
}

QCoro::Task<void> KelvoDeviceApi::resetFirmware(DeviceApiRequestContext request) const
{
    return post(QStringLiteral("/settings/factory-reset"), Json(), std::move(request));
}

QCoro::Task<KelvoSaveConfigResultDto> KelvoDeviceApi::removeFirmware(DeviceApiRequestContext request) const
{
    auto running = post(QStringLiteral("/firmware/remove"), Json(), std::move(request));
    // A failed request throws here, so the fixed result below is not reached.
    co_await running;
    co_return rebootOnly;
}

QCoro::Task<KelvoSaveConfigResultDto>
KelvoDeviceApi::updateFirmware(DeviceApiRequest<UpdateFirmwareParam> request) const
{
    // Form fields are text, hence "true" as a string and not a JSON boolean. The local path is
    // used for reading the file; the device sees the fixed file name whatever the archive is
    // called locally.
    MultipartForm form{
        .fields = {{QStringLiteral("keep_settings"), QStringLiteral("true")}},
        .files = {{.field = QStringLiteral("file"),
                   .path = request.data.file,
                   .fileName = QStringLiteral("firmware.tar.gz"),
                   .contentType = "application/octet-stream"}},
    };
    auto running = post(QStringLiteral("/firmware/update"), std::move(form), std::move(request));
    co_await running;
    co_return rebootOnly;
}

QCoro::Task<void> KelvoDeviceApi::toggleFindMiner(DeviceApiRequest<IsEnabledParam> request) const
{
    // Sends the wanted state, not a flip: repeating the call with the same value asks for the same
    // state again.
    return post(QStringLiteral("/find-miner"), Json{{"on", request.data.on}}, std::move(request));
}

QCoro::Task<void> KelvoDeviceApi::resetAutotuneProfiles(DeviceApiRequestContext request) const
{
    // The restart is requested together with the reset; callers have no choice in it.
    return post(QStringLiteral("/autotune/reset-all"), Json{{"restart", true}}, std::move(request));
}

QCoro::Task<void> KelvoDeviceApi::diagnosticReport(DeviceApiRequest<QString> request, ReportSink sink) const
{
    const DeviceApiTimeouts overrides = request.timeoutSettings.value_or(DeviceApiTimeouts{});
    // The start of a reply that is no success, for the error's text; the report goes to the sink.
    QByteArray refusal;
    // Built by hand because the request bypasses `send` and `post`: what they would take from the
    // request (headers, time-outs, cancel token) has to be copied here.
    HttpRequest http{
        .method = HttpMethod::post,
        .path = QStringLiteral("/diag/report"),
        .headers = headersOf(request),
        .body = QByteArray::fromStdString(Json{{"issue", request.data.toStdString()}}.dump()),
        .timeouts = {.sendTimeout = overrides.sendTimeout, .receiveTimeout = overrides.receiveTimeout},
        .cancelToken = request.cancelToken,
        .maxBodyBytes = maxDiagnosticReportBytes,
        .bodySink =
            [&refusal, sink](const HttpResponse &head, QByteArrayView piece) {
                // Checked for each piece, so that an error page never ends up in the caller's
                // report.
                if (HttpRequest::isSuccessStatus(head.statusCode))
                    sink(piece);
                else
                    refusal.append(piece.first(std::min(piece.size(), maxRefusalBytes - refusal.size())));
            },
    };
    std::exception_ptr failure;
    try {
        auto running = request.client.send(std::move(http));
        // `refusal` is captured by reference in the sink, so the transfer has to finish before
        // this function ends; awaiting it here ensures that.
        co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(reportFailure(failure, refusal));
}

QCoro::Task<HttpHeaders> KelvoDeviceApi::headersCreator(DeviceApiCall call) const
{
    // A coroutine around the static helper, which `diagnosticReport` can call without having a
    // `DeviceApiCall`.
    co_return headersOf(call);
}

QCoro::Task<Json> KelvoDeviceApi::responseFactory(HttpResponse response) const
{
    const QByteArray &body = response.body;
    // The order matters for the error given: an empty body or a web page would also fail to parse,
    // and would then be reported as merely unexpected.
    if (body.trimmed().isEmpty())
        throw refusedReply("error.repository.empty_reply", body);
    if (isMarkup(body))
        throw refusedReply("error.repository.web_page_reply", body);
    Json reply;
    try {
        reply = bounded_json::parse(body);
    } catch (const bounded_json::LimitExceeded &) {
        throw;
    } catch (...) {
        throw refusedReply("error.repository.unexpected_reply", body);
    }
    // A bare scalar such as 42 or "ok" is valid JSON and gets past the parser, so it is refused
    // here.
    if (!reply.is_object() && !reply.is_array())
        throw refusedReply("error.repository.unexpected_reply", body);
    co_return reply;
}

HttpHeaders KelvoDeviceApi::headersOf(const DeviceApiRequestContext &request)
{
    HttpHeaders headers{{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    // With no Kelvo session, or one that yields no header, the request goes out with the two JSON
    // headers alone, as it must for a login.
    if (const auto *session = request.session<KelvoApiSession>())
        if (auto header = session->toRequestHeader())
            headers.append(*header);
    return headers;
}
