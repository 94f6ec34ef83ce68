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
};
