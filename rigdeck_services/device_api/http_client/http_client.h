#pragma once

#include "device_api/device_api_request/device_api_timeouts.h"
#include "device_api/http_client/http_request.h"
#include "exceptions/http_response.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class HttpTransport;

// The HTTP client of one device: its base URL, default time-outs, whether it trusts any
// server certificate, and the transport its requests take.
//
// A value: a repository makes it on the main thread and it travels with each request into a
// worker thread, where it sends through that thread's network manager. Header names are sent
// in the case given, redirects are never followed and cookies never kept, for every client.
class HttpClient {
public:
    struct Options {
        QString baseUrl;
        DeviceApiTimeouts timeouts;
        // Devices present self-signed certificates; only device clients set this.
        bool acceptAnyCertificate = false;
        // None: HTTP and HTTPS over sockets of the calling thread.
        std::shared_ptr<const HttpTransport> transport;
    };

    explicit HttpClient(Options options);

    const QString &baseUrl() const { return _options.baseUrl; }
    const DeviceApiTimeouts &timeouts() const { return _options.timeouts; }
    bool acceptsAnyCertificate() const { return _options.acceptAnyCertificate; }
    const std::shared_ptr<const HttpTransport> &transport() const { return _options.transport; }

    // Sends `request` with the client's time-outs where it sets none. Throws `HttpClientError`
    // on a transport failure and, carrying the reply, when the status test rejects the reply.
    QCoro::Task<HttpResponse> send(HttpRequest request) const;

private:
    Options _options;
};
