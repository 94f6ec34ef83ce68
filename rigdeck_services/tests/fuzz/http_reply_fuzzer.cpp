// Device replies are untrusted bytes. Whatever they hold and however the connection splits
// them, reading one must end in a reply or an HttpClientError, never a crash or another kind
// of error; it must come out the same whether the bytes arrive at once or in pieces; and the
// body must stay within its bound.

#include "device_api/http_client/http_response_parser.h"
#include "exceptions/http_client_error.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr qint64 maxBody = 4096;

void require(bool condition, const char *fault)
{
    if (!condition) {
        std::fprintf(stderr, "fault: %s\n", fault);
        std::abort();
    }
}

struct Outcome {
    std::optional<HttpResponse> reply;
    QString error;
};

// Feeds `bytes` in pieces of the given sizes (cycled), then closes the connection.
Outcome read(QByteArrayView bytes, QByteArrayView pieceSizes)
{
    HttpResponseParser parser(HttpReplyLimits{.maxBodyBytes = maxBody});
    try {
        qsizetype at = 0;
        for (qsizetype piece = 0; at < bytes.size(); ++piece) {
            const qsizetype size =
                pieceSizes.isEmpty() ? bytes.size() : 1 + quint8(pieceSizes[piece % pieceSizes.size()]);
            parser.feed(bytes.sliced(at, std::min(size, bytes.size() - at)));
            at += size;
            require(parser.response().body.size() <= maxBody, "body over its bound");
        }
        if (!parser.isComplete())
            parser.close();
    } catch (const HttpClientError &error) {
        return {std::nullopt, error.message().value_or(QString())};
    }
    return {parser.response(), {}};
}

bool same(const Outcome &a, const Outcome &b)
{
    if (a.reply.has_value() != b.reply.has_value() || a.error != b.error)
        return false;
    return !a.reply || (a.reply->statusCode == b.reply->statusCode && a.reply->headers == b.reply->headers &&
                        a.reply->body == b.reply->body && a.reply->statusMessage == b.reply->statusMessage);
}

} // namespace

// The first byte says how many of the next bytes give the sizes of the pieces; the rest is
// the reply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype sizesLength = std::min<qsizetype>(quint8(input[0]) % 16, input.size() - 1);
    const QByteArrayView pieceSizes = input.sliced(1, sizesLength);
    const QByteArrayView reply = input.sliced(1 + sizesLength);
    require(same(read(reply, {}), read(reply, pieceSizes)),
            "the outcome depends on how the bytes were split");
    return 0;
}
