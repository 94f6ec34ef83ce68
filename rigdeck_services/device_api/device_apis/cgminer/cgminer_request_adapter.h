#pragma once

#include "device_api/http_client/http_transport.h"

#include <QtGlobal>

// The transport of cgminer clients: each request of the device-request pipeline becomes one
// exchange on TCP port 4028 of the client's host (any port in its base URL is ignored). It
// sends {"command":<path>,"parameter":<body as text>} ("parameter" only for a request with a
// body), reads until the device closes the connection and hands the bytes back as a reply
// with status 200.
//
// Each phase has its deadline: connecting (the connect time-out, else the send time-out),
// flushing the request (the send time-out, 10 s when none) and the whole reply (the receive
// time-out, 10 s when none; bytes trickling in do not extend it). A reply beyond
// `maxReplySize` or none at all fails the exchange, and a JSON reply over the JSON reader's
// limits as soon as that shows (bounded_json::LimitExceeded). Other failures are
// HttpClientError: "Socket error" (with the socket's error), "Send timeout reached.", "Receive
// timeout reached.", "Request cancelled.". Nothing outlives the exchange.
class CgMinerRequestAdapter : public HttpTransport {
public:
    static constexpr quint16 port = 4028;
    static constexpr qint64 maxReplySize = 4 * 1024 * 1024;

    QCoro::Task<HttpResponse> fetch(HttpClient client, HttpRequest request) const override;

    // The host of a base URL: "http://" removed, cut at the first ":".
    static QString hostOf(const QString &baseUrl);
    // The bytes sent for a command and its parameter: compact JSON, "command" first.
    static QByteArray requestBytes(const QString &command, const std::optional<QByteArray> &parameter);
};
