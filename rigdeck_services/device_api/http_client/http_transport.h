#pragma once

#include "device_api/http_client/http_request.h"
#include "exceptions/http_response.h"

#include <QCoro/QCoroTask>

class HttpClient;

// How a client's requests reach the device: HTTP and HTTPS, or another exchange dressed as
// HTTP (the cgminer API over plain TCP). Transports hold no state, so one
// instance serves every thread.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // Sends `request` and gives the reply whatever its status, or throws `HttpClientError`
    // (connection, time-out, cancellation). The request's time-outs are the effective ones.
    virtual QCoro::Task<HttpResponse> fetch(HttpClient client, HttpRequest request) const = 0;

    // Whether a connection opened elsewhere can carry the calling thread's next request to its
    // address (`adoptConnection`); when not, each request opens its own.
    virtual bool adoptsConnections() const { return false; }
    // Takes `descriptor`, an open TCP connection to `ipCode` at `port`, for the calling thread's
    // next plain HTTP request there (it is owned from now on); one that keeps none closes it.
    virtual void adoptConnection(quint32 ipCode, quint16 port, int descriptor) const;
};
