#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One HTTP/1.x request as a client sent it.
struct HttpRequest {
    enum class Parse { incomplete, complete, malformed };

    QByteArray method;
    QByteArray path;  // the target up to "?"
    QByteArray query; // after "?", without it
    QByteArray version;
    HttpHeaders headers;
    QByteArray body;

    // The first value of a header, its name matched without regard to case.
    std::optional<QByteArray> header(const QByteArray &name) const;
    bool keepAlive() const;

    // Takes one whole request off the front of `buffer` into `request`; leaves the buffer as it
    // is while the request is still incomplete.
    static Parse take(QByteArray &buffer, HttpRequest &request);
};

// One HTTP/1.1 response; Content-Length and Connection are added when it is written.
struct HttpResponse {
    int status = 200;
    HttpHeaders headers;
    QByteArray body;
    // No answer at all: the device closes the connection (it went down on taking the request).
    bool dropConnection = false;

    static HttpResponse html(int status, const QByteArray &body);
    static HttpResponse notFound();
    static HttpResponse redirect(int status, const QByteArray &location);
    static HttpResponse dropped() { return {.dropConnection = true}; }

    HttpResponse &withHeader(const QByteArray &name, const QByteArray &value);
    QByteArray toBytes(bool close) const;
};
