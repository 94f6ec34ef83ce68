/*
 * Turns a device's finished reply into the one a misbehaving device sends. `misbehave` picks the
 * change: modes that rework or drop the reply are handled in its switch, while those that ignore
 * it and send without end are looked up in a table of openings and repeated pieces. It does not
 * test whether a request is one to spoil, so the caller asks `misbehavesOn` first. Slow or endless
 * sending is only described here, in the `stream` of the reply, and left to the caller to carry
 * out.
 */
#include "behaviour.h"

#include "named_values.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Both the lookup by name and the list of names read this table, so a new mode needs a row here to
// be selectable.
constexpr auto misbehaviourTable = std::to_array<std::pair<Misbehaviour, const char *>>({
    {Misbehaviour::none, "none"},
    {Misbehaviour::noAnswer, "no-answer"},
    {Misbehaviour::closeMidReply, "close-mid-reply"},
    {Misbehaviour::garbage, "garbage"},
    {Misbehaviour::endlessBody, "endless-body"},
    {Misbehaviour::endlessArchive, "endless-archive"},
    {Misbehaviour::hugeContentLength, "huge-content-length"},
    {Misbehaviour::endlessHeader, "endless-header"},
    {Misbehaviour::hugeChunk, "huge-chunk"},
    {Misbehaviour::trickle, "trickle"},
    {Misbehaviour::endlessContinue, "endless-continue"},
    {Misbehaviour::deepJson, "deep-json"},
    {Misbehaviour::bracketRun, "bracket-run"},
    {Misbehaviour::loginPage, "login-page"},
    {Misbehaviour::emptyOk, "empty-ok"},
    {Misbehaviour::refusedPage, "refused-page"},
    {Misbehaviour::failingCommands, "failing-commands"},
});

// What the hostile modes send: a start, then a piece over and over, as fast as it is taken.
struct HostileReply {
    Misbehaviour misbehaviour;
    // Read as a C string, so it cannot contain a NUL byte: the opening would end there.
    const char *start;
    const char *piece; // nullptr: filler text
};

// A mode belongs here only if the switch in `misbehave` leaves it to its default case. Chunk sizes
// are hexadecimal: 8000000000000000 is 2^63, one more than a signed 64-bit integer holds.
constexpr auto hostileReplies = std::to_array<HostileReply>({
    {Misbehaviour::endlessBody, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>", nullptr},
    {Misbehaviour::endlessArchive, "HTTP/1.1 200 OK\r\nContent-Type: application/gzip\r\n\r\n\x1f\x8b\x08",
     nullptr},
    {Misbehaviour::hugeContentLength,
     "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2147483648\r\n\r\n", nullptr},
    {Misbehaviour::endlessHeader, "HTTP/1.1 200 OK\r\nX-Filler: ", nullptr},
    {Misbehaviour::hugeChunk, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8000000000000000\r\n",
     nullptr},
    {Misbehaviour::endlessContinue, "", "HTTP/1.1 100 Continue\r\n\r\n"},
});

constexpr qsizetype fillerSize = 64 * 1024;

// Random bytes that no protocol starts with: the first byte is never printable text.
QByteArray garbageBytes(qsizetype size)
{
    // At least 64 bytes, so that an empty reply still yields garbage and there is a first byte to
    // set below.
    QByteArray bytes(std::max<qsizetype>(size, 64), Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    bytes[0] = '\xff';
    return bytes;
}

// The bomb opens as an object, as readers that only parse an object (cgminer's) want it.
QByteArray jsonBomb(const Behaviour &behaviour)
{
    const QByteArray start = "{\"STATUS\":";
    if (behaviour.misbehaviour == Misbehaviour::deepJson) {
        // The outer object counts as one level: a `size` of 3 gives two lists, {"STATUS":[[]]}.
        const qsizetype lists = std::max<qsizetype>(behaviour.size - 1, 0);
        return start + QByteArray(lists, '[') + QByteArray(lists, ']') + '}';
    }
    // Here `size` counts bytes, the 10 of the opening included: 100000 gives 99990 brackets, and
    // anything under 10 gives the bare opening.
    return start + QByteArray(std::max<qsizetype>(behaviour.size - start.size(), 0), '[');
}

bool isJson(const QByteArray &bytes)
{
    // Looks at the first byte only, so JSON after leading white space does not count.
    return bytes.startsWith('{') || bytes.startsWith('[');
}

// The reply with a JSON bomb in place of the JSON it carries: the body of an HTTP reply (its
// length told anew), or a whole cgminer reply (its closing NUL kept). A device told which
// requests to spoil puts it in place of their replies whatever they carry.
Reply withJsonBomb(const Reply &reply, const Behaviour &behaviour)
{
    const bool anyBody = !behaviour.only.isEmpty();
    if (!reply.bytes.startsWith("HTTP/")) {
        if (!anyBody && !isJson(reply.bytes))
            return reply;
        QByteArray bytes = jsonBomb(behaviour);
        // The NUL has to be looked for in the original reply, since the bomb replaces all its
        // bytes.
        if (reply.bytes.endsWith('\0'))
            bytes += '\0';
        return Reply{bytes, reply.close};
    }
    const qsizetype headersEnd = reply.bytes.indexOf("\r\n\r\n");
    // Without the blank line that ends the headers there is no body to replace; the 4 skips that
    // blank line.
    if (headersEnd < 0 || (!anyBody && !isJson(reply.bytes.mid(headersEnd + 4))))
        return reply;
    static const QRegularExpression length(QStringLiteral("Content-Length: \\d+"));
    const QByteArray bomb = jsonBomb(behaviour);
    // Latin-1 maps each byte to one character and back, so header bytes outside ASCII survive the
    // round trip.
    QString headers = QString::fromLatin1(reply.bytes.left(headersEnd));
    headers.replace(length, QStringLiteral("Content-Length: %1").arg(bomb.size()));
    return Reply{headers.toLatin1() + "\r\n\r\n" + bomb, reply.close};
}

// A success in place of an HTTP reply, closing the connection when the reply did; other replies
// go as they are.
Reply withSuccess(const Reply &reply, const QByteArray &contentType, const QByteArray &body)
{
    if (!reply.bytes.startsWith("HTTP/"))
        return reply;
    QByteArray bytes = "HTTP/1.1 200 OK\r\n";
    if (!contentType.isEmpty())
        bytes += "Content-Type: " + contentType + "\r\n";
    // Sent for an empty body too: on a connection that stays open, the length 0 tells the client
    // that the reply is complete.
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (reply.close)
        bytes += "Connection: close\r\n";
    return Reply{bytes + "\r\n" + body, reply.close};
}

const QByteArray refusedPageHtml = "<html><head><title>401 Unauthorized</title></head><body>"
                                   "<h1>401 Unauthorized</h1><p>This server could not verify that you are "
                                   "authorized to access the document requested.</p></body></html>";

const QByteArray loginPageHtml = "<!DOCTYPE html><html><head><title>Login</title></head><body>"
                                 "<form method=\"post\" action=\"/login\"><input name=\"username\">"
                                 "<input type=\"password\" name=\"password\"><button>Log in</button>"
                                 "</form></body></html>";

} // namespace

bool misbehavesOn(const Behaviour &behaviour, const QByteArray &request)
{
    // A greeting is passed with an empty request, which begins with no prefix, so it is spoiled
    // only when `only` is empty.
    return behaviour.only.isEmpty() || request.startsWith(behaviour.only);
}

std::optional<Misbehaviour> misbehaviourByName(const QString &name)
{
    return valueByName(misbehaviourTable, name);
}

QStringList misbehaviourNames()
{
    return valueNames(misbehaviourTable);
}

std::optional<Reply> misbehave(const Reply &reply, const Behaviour &behaviour)
{
    const Misbehaviour misbehaviour = behaviour.misbehaviour;
    switch (misbehaviour) {
    case Misbehaviour::none:
    case Misbehaviour::failingCommands:
        return reply;
    case Misbehaviour::noAnswer:
        return std::nullopt;
    case Misbehaviour::closeMidReply:
        // Half is rounded down but never to nothing: 7 bytes become 3, and a single byte is still
        // sent.
        return Reply{reply.bytes.left(std::max<qsizetype>(1, reply.bytes.size() / 2)), true};
    case Misbehaviour::garbage:
        return Reply{garbageBytes(reply.bytes.size()), true};
    case Misbehaviour::trickle:
        // The whole reply moves into the stream, which does not loop and so ends: 200 bytes at the
        // default pace take about 200 seconds. `close` then applies after the last byte.
        return Reply{{}, reply.close, ReplyStream{reply.bytes, 1, behaviour.trickleEvery, false}};
    case Misbehaviour::deepJson:
    case Misbehaviour::bracketRun:
        return withJsonBomb(reply, behaviour);
    case Misbehaviour::loginPage:
        return withSuccess(reply, "text/html", loginPageHtml);
    case Misbehaviour::emptyOk:
        return withSuccess(reply, {}, {});
    case Misbehaviour::refusedPage:
        if (!reply.bytes.startsWith("HTTP/"))
            return reply;
        return Reply{"HTTP/1.1 401 Unauthorized\r\nContent-Type: text/html\r\nContent-Length: " +
                         QByteArray::number(refusedPageHtml.size()) + "\r\n\r\n" + refusedPageHtml,
                     reply.close};
    default:
        break;
    }
    for (const auto &hostile : hostileReplies) {
        if (hostile.misbehaviour != misbehaviour)
            continue;
        // The filler is one large block, so that an endless reply is not sent byte by byte.
        const QByteArray piece = hostile.piece ? QByteArray(hostile.piece) : QByteArray(fillerSize, 'a');
        // The stream keeps its defaults, no pause and looping, and sends a whole piece per step.
        // It never ends, so `close` would have no moment to apply.
        return Reply{hostile.start, false, ReplyStream{piece, piece.size()}};
    }
    return reply;
}
