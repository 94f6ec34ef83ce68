/*
 * Carries a call from its headers to a decoded JSON value, and shapes that value for the request's
 * parser. handleFetching is the centre: it asks headersCreator for headers, sends the request
 * through the call's own client and passes the response to responseFactory, all virtual so that a
 * vendor can replace single steps. The templates in the header await it, run the result through
 * parserInput and then call the parser. Failures before that point leave as ApiException, while a
 * parser's error is reported here and rethrown unchanged.
 */
#include "device_api/device_api.h"

#include "exceptions/api_exception.h"
#include "runtime/logging/app_log_message.h"
#include "util/json/bounded_json.h"

#include <QUrl>

namespace {

// Media types whose bodies are JSON: application/json and the "+json" family.
bool isJsonMediaType(const std::optional<QByteArray> &contentType)
{
    if (!contentType)
        return false;
    // Drops parameters and case first, so "Application/JSON; charset=utf-8" compares as
    // "application/json".
    const QByteArray type = contentType->split(';').first().trimmed().toLower();
    return type == "application/json" || type.endsWith("+json");
}

// Percent-encodes everything but letters, digits and - _ . ! ~ * ' ( ).
QString uriComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

} // namespace

QString DeviceApi::createUrlEncodedForm(const Json &map)
{
    QStringList pairs;
    // payloadText gives a JSON string without its quotes and other values in compact form, so 5
    // becomes "5" and null becomes "null".
    for (const auto &[key, value] : map.items())
        pairs << uriComponent(QString::fromStdString(key)) + QLatin1Char('=') +
                     uriComponent(payloadText(value));
    return pairs.join(QLatin1Char('&'));
}

Json DeviceApi::headersToJson(const HttpHeaders &headers)
{
    Json list = Json::array();
    // Latin-1 maps each byte to one character, so a header value with bytes above 127 survives the
    // trip through JSON text and back in headersFromJson.
    for (const auto &[name, value] : headers)
        list.push_back(Json::array({QString::fromLatin1(name), QString::fromLatin1(value)}));
    return list;
}

HttpHeaders DeviceApi::headersFromJson(const Json &list)
{
    HttpHeaders headers;
    if (!list.is_array())
        return headers;
    // Entries that are not a pair of two strings are skipped rather than failing the whole list.
    for (const Json &header : list)
        if (header.is_array() && header.size() == 2 && header[0].is_string() && header[1].is_string())
            headers.append({QString::fromStdString(header[0].get<std::string>()).toLatin1(),
                            QString::fromStdString(header[1].get<std::string>()).toLatin1()});
    return headers;
}

HttpRequest::SendProgress DeviceApi::sendProgressConverter(DeviceApiCallback callback)
{
    return [callback = std::move(callback)](qint64 sent, qint64 total) {
        // 50 of 200 bytes reports 0.25. The callback is called unchecked, so it must not be empty;
        // handleFetching converts it only when it is set.
        callback(total > 0 ? static_cast<double>(sent) / static_cast<double>(total) : 0.0);
    };
}

QCoro::Task<Json> DeviceApi::handleFetching(DeviceApiCall call) const
{
    std::exception_ptr failure;
    Json value;
    try {
        // Awaited inside the try, so a failing headersCreator is reported and converted like a
        // failed send.
        HttpHeaders headers = co_await headersCreator(call);
        HttpRequest request{
            .method = call.method,
            .path = call.path,
            .headers = std::move(headers),
            .body = call.body,
            .timeouts = call.timeoutSettings.value_or(DeviceApiTimeouts{}),
            .cancelToken = call.cancelToken,
            .onSendProgress = call.callback ? sendProgressConverter(call.callback) : nullptr,
            .validateStatus = [this](std::optional<int> status) { return validateStatus(status); },
            .repeatable = call.isRepeatable(),
            .jsonBody = repliesAreJson(),
        };
        HttpResponse response = co_await call.client.send(std::move(request));
        value = co_await responseFactory(std::move(response));
    } catch (...) {
        failure = std::current_exception();
    }
    // The log line describes the error as it was caught; the caller gets it converted to
    // ApiException.
    if (failure) {
        if (call.reports(LogLevel::debug))
            call.report(LeveledLogMessage(call.host, LogLevel::debug,
                                          QStringLiteral("Request \"%1\" failed.\nDetails: %2")
                                              .arg(call.toString(), exceptionText(failure))));
        throw ApiException::fromError(failure);
    }
    if (call.reports(LogLevel::trace))
        call.report(LeveledLogMessage(call.host, LogLevel::trace,
                                      QStringLiteral("Request \"%1\" succeeded").arg(call.toString())));
    co_return value;
}

QCoro::Task<HttpHeaders> DeviceApi::headersCreator(DeviceApiCall) const
{
    co_return HttpHeaders{};
}

QCoro::Task<Json> DeviceApi::responseFactory(HttpResponse response) const
{
    // Checked before the media type, so an empty body never reaches the JSON parser, even when the
    // reply is labelled as JSON.
    if (response.body.isEmpty())
        co_return Json::object();
    if (isJsonMediaType(response.header("Content-Type")))
        co_return bounded_json::parse(response.body);
    // A text reply becomes a JSON string, which parserInput later turns into an empty object; an
    // override must wrap the text in an object if its parser needs it.
    co_return Json(response.body.toStdString());
}

bool DeviceApi::repliesAreJson() const
{
    return true;
}

bool DeviceApi::validateStatus(std::optional<int> status) const
{
    return HttpRequest::isSuccessStatus(status);
}

Json DeviceApi::parserInput(Json reply)
{
    // Parsers can look up members without checking the reply's type: [1,2] arrives as
    // {"list":[1,2]}, and a text, number or null as {}.
    if (reply.is_object())
        return reply;
    Json input = Json::object();
    if (reply.is_array())
        input["list"] = std::move(reply);
    return input;
}

void DeviceApi::reportParsingFailure(const DeviceApiRequestContext &request, const std::exception_ptr &error)
{
    // performRequest calls this for parser errors alone, as its fetch runs outside the try; a
    // failed fetch is therefore not logged a second time here.
    if (request.reports(LogLevel::debug))
        request.report(LeveledLogMessage(request.host, LogLevel::debug,
                                         QStringLiteral("Parsing api response failed:"),
                                         {.error = LogText::ofError(error)}));
}
