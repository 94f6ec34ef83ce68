#pragma once

#include "device_api/http_client/http_transport.h"

// HTTP/1.1 and HTTPS over sockets of the calling thread.
//
// Qt's network manager does not report when a request without body has connected, so its
// connect and receive time-outs could not be told apart; this client sees every phase. It
// sends exactly what the request says: the request line, Host (unless the request names
// one), the request's headers in their order and case, Content-Length (0 without body) and
// the body; nothing else. It follows no redirect, keeps no cookie, answers no
// authentication challenge and asks for no compression. A plain HTTP connection that the reply
// leaves open is kept a short while for the device's next repeatable request (a read); any
// other is closed after the reply.
class SocketHttpTransport : public HttpTransport {
public:
    QCoro::Task<HttpResponse> fetch(HttpClient client, HttpRequest request) const override;
    // On a thread with device connections (a pool worker).
    bool adoptsConnections() const override;
    void adoptConnection(quint32 ipCode, quint16 port, int descriptor) const override;
};
