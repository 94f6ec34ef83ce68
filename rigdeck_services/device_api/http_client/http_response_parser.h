#pragma once

#include "exceptions/http_response.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Reads one HTTP/1.x reply from the bytes of a connection as they arrive: the status line,
// every header line as it came (repeated headers stay apart), and the body framed by its
// Content-Length, by chunks, or by the end of the connection. Interim 1xx replies are
// skipped. Lines may end in CRLF or a bare LF.
class HttpResponseParser {
public:
    // Takes the next bytes. Throws `HttpClientError` on a reply that cannot be read.
    void feed(QByteArrayView bytes);

    // The device closed the connection: a body that runs to the close ends here. Throws
    // `HttpClientError` when the reply is incomplete.
    void close();

    bool isComplete() const { return _state == State::done; }
    const HttpResponse &response() const { return _response; }

private:
    enum class State {
        statusLine,
        headers,
        body,
        chunkSize,
        chunkData,
        chunkEnd,
        trailers,
        untilClose,
        done
    };

    // Advances as far as the buffered bytes allow; false when it needs more.
    bool step();
    std::optional<QByteArray> takeLine();
    void readStatusLine(const QByteArray &line);
    void readHeaderLine(const QByteArray &line);
    void startBody();
    // Moves up to the remaining count of body bytes from the buffer; true once all arrived.
    bool takeBodyBytes();

    QByteArray _buffer;
    State _state = State::statusLine;
    HttpResponse _response;
    qint64 _remaining = 0;
};
