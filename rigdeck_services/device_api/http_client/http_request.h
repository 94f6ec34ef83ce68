#pragma once

#include "device_api/device_api_request/device_api_timeouts.h"
#include "device_api/device_api_request/http_method.h"
#include "device_api/http_client/http_body.h"
#include "device_api/http_client/http_headers.h"
#include "device_api/http_client/http_reply_limits.h"
#include "runtime/isolate/isolate_abort_signal.h"

#include <QString>
#include <functional>
#include <optional>

// One request to send with an `HttpClient`, relative to the client's base URL.
struct HttpRequest {
    // Whether a reply's status counts as success; a rejected reply fails the request.
    using StatusTest = std::function<bool(std::optional<int> status)>;
    // Called with the bytes sent so far and the body's total size.
    using SendProgress = std::function<void(qint64 sent, qint64 total)>;

    // 200 to 299; a reply without status fails.
    static bool isSuccessStatus(std::optional<int> status)
    {
        return status && *status >= 200 && *status <= 299;
    }

    HttpMethod method = HttpMethod::get;
    QString path;
    // Sent in this order, names in the case given. A name or value with a line break or a
    // NUL fails the request before anything is sent.
    HttpHeaders headers;
    HttpBody body;
    // Overrides of the client's time-outs; the client fills in its own before sending. Each
    // bounds the silence within its phase; the whole request ends at the latest when the
    // three added together have passed.
    DeviceApiTimeouts timeouts;
    std::optional<IsolateAbortSignal> cancelToken;
    SendProgress onSendProgress;
    StatusTest validateStatus = isSuccessStatus;
    // Sending it twice changes nothing on the device (a read): it may go on a connection that an
    // earlier reply left open, and when that connection fails before the reply, it is sent once
    // more on a new one.
    bool repeatable = false;
    // The largest body the reply may bring; a larger one fails the request.
    qint64 maxBodyBytes = HttpReplyLimits::defaultMaxBodyBytes;
    // See `HttpReplyLimits::jsonBody`.
    bool jsonBody = false;
    // See `HttpReplyLimits::bodySink`. While one is set, the connection holds no more than
    // `streamedReadBufferBytes` of the reply at a time: a device that sends faster than the sink
    // takes waits for it.
    HttpReplyLimits::BodySink bodySink;
    static constexpr qint64 streamedReadBufferBytes = 64 * 1024;
};
