#pragma once

#include "exceptions/http_response.h"

#include <QByteArrayView>
#include <QtGlobal>
#include <functional>

// What one reply may make the client hold. A device is untrusted: a reply over any bound
// fails its request instead of growing memory.
struct HttpReplyLimits {
    // The status line and each header, trailer or chunk-size line.
    static constexpr qsizetype maxLineBytes = 64 * 1024;
    // Header and trailer lines of the whole reply, interim replies included.
    static constexpr int maxHeaderCount = 256;
    static constexpr qsizetype maxHeaderBytes = 256 * 1024;
    // Interim 1xx replies before the real one.
    static constexpr int maxInterimReplies = 16;
    // The body a request accepts unless it asks for another bound.
    static constexpr qint64 defaultMaxBodyBytes = 8 * 1024 * 1024;

    qint64 maxBodyBytes = defaultMaxBodyBytes;
    // The body is read as JSON: it fails as soon as it must be over the JSON reader's limits
    // (bounded_json::StreamWatch), before the rest arrives.
    bool jsonBody = false;
    // Takes each piece of the body as it arrives, with the reply's status and headers, in place
    // of the reply holding it (the reply's body stays empty): a large body then costs no more
    // memory than a piece. The body's bound still holds; a sink that throws fails the reply with
    // its error.
    using BodySink = std::function<void(const HttpResponse &head, QByteArrayView piece)>;
    BodySink bodySink;
};
