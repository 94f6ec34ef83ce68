/*
 * Lays a request body out as a list of segments, byte arrays and open files, and hands it out
 * piece by piece. The constructor builds every segment and adds up the sizes, so size() is known
 * before the first read. read() then moves _index and _offset forward, and nothing moves them
 * back, so a stream gives its body once.
 */
#include "device_api/http_client/http_body_stream.h"

#include "exceptions/http_client_error.h"

#include <QRandomGenerator>

namespace {

// Names in a Content-Disposition are quoted; a quote or line break inside one is
// percent-encoded, as browsers send them.
QByteArray quoted(const QString &name)
{
    QByteArray text = name.toUtf8();
    text.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + text + '"';
}

QByteArray newBoundary()
{
    // The 12 bytes are filled as three 32-bit words and give 24 hex digits; both numbers must
    // change together, or bytes stay unset or are written past the end.
    QByteArray random(12, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(random.data()), 3);
    return "----RigdeckFormBoundary" + random.toHex();
}

} // namespace

HttpBodyStream::HttpBodyStream(const HttpBody &body)
{
    if (const auto *bytes = std::get_if<QByteArray>(&body))
        add(*bytes);
    else if (const auto *form = std::get_if<MultipartForm>(&body))
        addMultipart(*form);
}

void HttpBodyStream::add(Segment segment)
{
    // A file's size is fixed here, when it was just opened; read() goes by this number and not by
    // the file's later length.
    const qint64 size = std::visit(
        [](const auto &s) -> qint64 {
            if constexpr (std::is_same_v<std::decay_t<decltype(s)>, QByteArray>)
                return s.size();
            else
                return s->size();
        },
        segment);
    _segments << std::move(segment);
    _sizes << size;
    _size += size;
}

void HttpBodyStream::addMultipart(const MultipartForm &form)
{
    const QByteArray boundary = newBoundary();
    _contentType = "multipart/form-data; boundary=" + boundary;
    for (const auto &[name, value] : form.fields)
        add("--" + boundary + "\r\nContent-Disposition: form-data; name=" + quoted(name) + "\r\n\r\n" +
            value.toUtf8() + "\r\n");
    for (const auto &file : form.files) {
        // Opening during layout makes an unreadable file fail the constructor, before any byte is
        // handed out.
        auto device = std::make_shared<QFile>(file.path);
        if (!device->open(QIODevice::ReadOnly))
            throw HttpClientError(std::nullopt,
                                  QStringLiteral("Cannot read %1: %2").arg(file.path, device->errorString()));
        add("--" + boundary + "\r\nContent-Disposition: form-data; name=" + quoted(file.field) +
            "; filename=" + quoted(file.fileName) + "\r\nContent-Type: " + file.contentType + "\r\n\r\n");
        add(std::move(device));
        add(QByteArray("\r\n"));
    }
    add("--" + boundary + "--\r\n");
}

QByteArray HttpBodyStream::read(qint64 maxSize)
{
    QByteArray piece;
    while (!atEnd() && piece.size() < maxSize) {
        // With segments of 100 and 50 bytes, read(120) takes 100, then 20, and stops at _index 1,
        // _offset 20.
        const qint64 wanted = std::min(maxSize - piece.size(), _sizes[_index] - _offset);
        if (const auto *bytes = std::get_if<QByteArray>(&_segments[_index])) {
            piece += bytes->mid(_offset, wanted);
        } else {
            const QByteArray read = std::get<std::shared_ptr<QFile>>(_segments[_index])->read(wanted);
            // A file that shrank would leave the body shorter than size() promised.
            if (read.size() < wanted)
                throw HttpClientError(std::nullopt, QStringLiteral("A file of the upload ended early"));
            piece += read;
        }
        _offset += wanted;
        if (_offset == _sizes[_index]) {
            ++_index;
            _offset = 0;
        }
    }
    return piece;
}
