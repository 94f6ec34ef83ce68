#pragma once

#include "device_api/device_api_request/device_api_fetch_request.h"
#include "device_api/http_client/http_headers.h"
#include "device_api/http_client/http_request.h"
#include "exceptions/http_response.h"
#include "util/json/json.h"

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>

// The base of every vendor's device client: the one path every call takes, from headers to
// parsed result. Vendors override the hooks and build their endpoints from fetch requests.
//
// Device APIs hold no state: one constant instance per vendor serves every device and
// thread, and everything a call needs travels in its request. Everything here runs in a
// worker thread.
class DeviceApi {
public:
    virtual ~DeviceApi() = default;

    // Sends the request and parses the reply. A transport failure, a rejected status or a
    // failing `responseFactory` throws `ApiException`; a failing parser throws its own error.
    template <typename D, typename R>
    QCoro::Task<R> performRequest(DeviceApiFetchRequest<D, R> request) const;

    // As `performRequest`, with no result on any failure. The failure is still reported.
    template <typename D, typename R>
    QCoro::Task<std::optional<R>> performRequestSafe(DeviceApiFetchRequest<D, R> request) const;

    // As `performRequestSafe`, for parsers whose own result may be nothing (`R` is optional).
    template <typename D, typename R>
    QCoro::Task<R> performRequestNullableSafe(DeviceApiFetchRequest<D, R> request) const;

    // A read whose failure gives no record.
    template <typename T>
    using Read = QCoro::Task<std::optional<T>>;

    // The record type a reply reader gives.
    template <typename Reader>
    using ReaderResult = std::decay_t<std::invoke_result_t<Reader, const Json &>>;

    // A GET of `path` whose reply `reader` reads, with no record on any failure (still reported).
    template <typename Reader>
    Read<ReaderResult<Reader>> get(QString path, Reader reader, DeviceApiRequestContext request) const;

    // A request that sends `payload` and whose reply `reader` reads; any failure throws. A
    // `command` is sent once, whatever happens to its connection.
    template <typename D, typename Reader>
    QCoro::Task<ReaderResult<Reader>> send(HttpMethod method, QString path, D payload, Reader reader,
                                           DeviceApiRequestContext request, bool command = false) const;

    // A POST of `payload` whose reply matters only by its status; any failure throws.
    template <typename D>
    QCoro::Task<void> post(QString path, D payload, DeviceApiRequestContext request) const;

    // The form-urlencoded body of a JSON object's members in order, keys and value texts
    // percent-encoded as URI components (a blank as %20): {"a": "x y", "b": "1&2"} gives
    // a=x%20y&b=1%262. An empty object gives the empty text.
    static QString createUrlEncodedForm(const Json &map);

    // Reply headers as JSON, for replies whose headers a reader needs: a list of
    // [name, value] texts, names in their own case; and back.
    static Json headersToJson(const HttpHeaders &headers);
    static HttpHeaders headersFromJson(const Json &list);

    // The upload-progress listener that reports sent / total through `callback` (0 while the
    // total is unknown).
    static HttpRequest::SendProgress sendProgressConverter(DeviceApiCallback callback);

    // Hooks.

    // Sends the call and gives the decoded reply; failures become `ApiException`.
    virtual QCoro::Task<Json> handleFetching(DeviceApiCall call) const;

    // The request headers, in order; none in the base.
    virtual QCoro::Task<HttpHeaders> headersCreator(DeviceApiCall call) const;

    // The value handed on to parsing: the decoded body in the base (a JSON reply as JSON, any
    // other body as its text), an empty object for a reply without body.
    virtual QCoro::Task<Json> responseFactory(HttpResponse response) const;

    // The statuses that count as success: 200 to 299; a missing status never does.
    virtual bool validateStatus(std::optional<int> status) const;

    // Whether the replies are read as JSON, so that a body over the JSON limits fails as it
    // arrives (HttpRequest::jsonBody); true in the base.
    virtual bool repliesAreJson() const;

private:
    // What the parser receives: an object as it is, a list as {"list": <the list>}, anything
    // else as the empty object. Moves: a reply may be megabytes, and a copy walks it recursively.
    static Json parserInput(Json reply);
    static void reportParsingFailure(const DeviceApiRequestContext &request, const std::exception_ptr &error);
};

template <typename D, typename R>
QCoro::Task<R> DeviceApi::performRequest(DeviceApiFetchRequest<D, R> request) const
{
    Json reply = co_await handleFetching(request.call());
    try {
        co_return request.parser(parserInput(std::move(reply)));
    } catch (...) {
        reportParsingFailure(request, std::current_exception());
        throw;
    }
}

template <typename D, typename R>
QCoro::Task<std::optional<R>> DeviceApi::performRequestSafe(DeviceApiFetchRequest<D, R> request) const
{
    try {
        co_return co_await performRequest(std::move(request));
    } catch (...) { }
    co_return std::nullopt;
}

template <typename D, typename R>
QCoro::Task<R> DeviceApi::performRequestNullableSafe(DeviceApiFetchRequest<D, R> request) const
{
    static_assert(IsStdOptional<R>::value, "for parsers whose result is optional");
    auto result = co_await performRequestSafe(std::move(request));
    co_return result ? std::move(*result) : R{};
}

template <typename Reader>
DeviceApi::Read<DeviceApi::ReaderResult<Reader>> DeviceApi::get(QString path, Reader reader,
                                                                DeviceApiRequestContext request) const
{
    using R = ReaderResult<Reader>;
    auto running = performRequestSafe(fetchRequest<std::monostate, R>(
        HttpMethod::get, std::move(path), std::move(reader), std::move(request), {}));
    co_return co_await running;
}

template <typename D, typename Reader>
QCoro::Task<DeviceApi::ReaderResult<Reader>> DeviceApi::send(HttpMethod method, QString path, D payload,
                                                             Reader reader, DeviceApiRequestContext request,
                                                             bool command) const
{
    using R = ReaderResult<Reader>;
    auto fetch = fetchRequest<D, R>(method, std::move(path), std::move(reader), std::move(request),
                                    std::move(payload));
    fetch.command = command;
    auto running = performRequest(std::move(fetch));
    co_return co_await running;
}

template <typename D>
QCoro::Task<void> DeviceApi::post(QString path, D payload, DeviceApiRequestContext request) const
{
    auto running = send(
        HttpMethod::post, std::move(path), std::move(payload), [](const Json &) { return true; },
        std::move(request));
    co_await running;
}
