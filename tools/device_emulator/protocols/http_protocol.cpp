/*
 * Connects the HTTP parser to the device's family: one request is taken from the buffer, handed
 * over, and its response written with the connection choice the client made.
 */
#include "protocols/http_protocol.h"

#include "families/family.h"
#include "protocols/http_message.h"

std::optional<Reply> HttpProtocol::answer(QByteArray &buffer, DeviceContext &context)
{
    HttpRequest request;
    switch (HttpRequest::take(buffer, request)) {
    case HttpRequest::Parse::incomplete:
        return std::nullopt;
    case HttpRequest::Parse::malformed:
        // After a malformed request the start of the next one is unknown, so the rest is discarded
        // and the connection closed.
        buffer.clear();
        return Reply{HttpResponse::html(400, "<html><body>Bad Request</body></html>").toBytes(true), true};
    case HttpRequest::Parse::complete:
        break;
    }
    const bool close = !request.keepAlive();
    const HttpResponse response = context.device.family->http(request, context);
    // An empty reply with the closing flag ends the connection without a status line.
    if (response.dropConnection)
        return Reply{{}, true};
    return Reply{response.toBytes(close), close};
}
