#pragma once

#include "device_api/http_client/http_body.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <memory>
#include <optional>
#include <variant>

// The bytes of a request body, handed out in pieces as the connection takes them. A
// multipart form is laid out with a boundary of its own; its files are read from disk while
// they are sent, never held whole in memory.
class HttpBodyStream {
public:
    // Throws `HttpClientError` when a file of the form cannot be opened.
    explicit HttpBodyStream(const HttpBody &body);

    qint64 size() const { return _size; }
    // The content type a multipart body must be sent with, boundary included.
    const std::optional<QByteArray> &contentType() const { return _contentType; }
    bool atEnd() const { return _index >= _segments.size(); }

    // The next bytes, at most `maxSize`. Throws `HttpClientError` when a file ends before the
    // size it had when it was opened.
    QByteArray read(qint64 maxSize);

private:
    using Segment = std::variant<QByteArray, std::shared_ptr<QFile>>;

    void add(Segment segment);
    void addMultipart(const MultipartForm &form);

    QList<Segment> _segments;
    QList<qint64> _sizes;
    qsizetype _index = 0;
    qint64 _offset = 0; // within the current segment
    qint64 _size = 0;
    std::optional<QByteArray> _contentType;
};
