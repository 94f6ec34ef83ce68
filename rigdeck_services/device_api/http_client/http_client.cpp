/*
 * Sends a request through the client's transport and turns a rejected status into an error. send()
 * hands a copy of the client to a coroutine that merges the time-outs, awaits the transport and
 * applies the request's status test.
 */
#include "device_api/http_client/http_client.h"

#include "device_api/http_client/socket_http_transport.h"
#include "exceptions/http_client_error.h"

namespace {
// Takes the client by value: the caller's copy need not outlive the request.
QCoro::Task<HttpResponse> sendWith(HttpClient client, HttpRequest request)
{
    request.timeouts = request.timeouts.over(client.timeouts());
    // Copied out first, because the request is moved away into fetch().
    const auto validateStatus = request.validateStatus;
    HttpResponse response = co_await client.transport()->fetch(client, std::move(request));
    if (!validateStatus(response.statusCode)) {
        // The text is made before the reply is moved into the error.
        const auto status =
            response.statusCode ? QString::number(*response.statusCode) : QStringLiteral("null");
        throw HttpClientError(std::move(response), QStringLiteral("Status %1 rejected").arg(status));
    }
    co_return response;
}
} // namespace

HttpClient::HttpClient(Options options) : _options(std::move(options))
{
    static const auto sockets = std::make_shared<const SocketHttpTransport>();
    if (!_options.transport)
        _options.transport = sockets;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) const
{
    return sendWith(*this, std::move(request));
}
