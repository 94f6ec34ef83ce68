#include "exceptions/api_exception.h"

#include "exceptions/http_client_error.h"
#include "util/json/bounded_json.h"

namespace {
// The "err" entry of a JSON body as text; absent when the body is no object, has no such
// entry, the entry is null or the body does not parse (a body over the limits included).
std::optional<QString> jsonErrorEntry(const QByteArray &body)
{
    std::optional<Json> parsed;
    try {
        parsed = bounded_json::parseIfValid(body);
    } catch (const bounded_json::LimitExceeded &) {
        return std::nullopt;
    }
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const Json &decoded = *parsed;
    const auto it = decoded.find("err");
    if (it == decoded.end() || it->is_null())
        return std::nullopt;
    return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}
} // namespace

ApiException ApiException::fromError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e;
    } catch (const bounded_json::LimitExceeded &e) {
        return ApiException(e.message(), QString::fromUtf8(e.what()), e.messageParams());
    } catch (const HttpClientError &e) {
        if (e.response())
            return fromResponse(*e.response());
        return ApiException(e.message() ? e.message() : e.error(), e.toString());
    } catch (...) {
        return ApiException(QStringLiteral("Unknown error"), exceptionText(std::current_exception()));
    }
}

ApiException ApiException::fromResponse(const HttpResponse &response)
{
    const int status = response.statusCode.value_or(0);
    const QString prefix = status == 401 || status == 403 ? QStringLiteral("Unauthorized - ") : QString();
    const QString body = QString::fromUtf8(response.body);

    // Only the bare media type counts: a reply with parameters ("; charset=…") is read as text.
    if (response.header("Content-Type") == QByteArray("application/json")) {
        if (auto err = jsonErrorEntry(response.body))
            return ApiException(prefix + *err, body);
    }
    const QString statusText = response.statusCode ? QString::number(status) : QStringLiteral("null");
    const QString detail = body.isEmpty() ? response.statusMessage : body;
    return ApiException(prefix + QStringLiteral("[%1]: %2").arg(statusText, detail), body);
}

bool isTimeoutError(const AppException &error)
{
    return error.message() && error.message()->endsWith(QStringLiteral("timeout reached."));
}
