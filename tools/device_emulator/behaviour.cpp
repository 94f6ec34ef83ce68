#include "behaviour.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr auto misbehaviourTable = std::to_array<std::pair<Misbehaviour, const char *>>({
    {Misbehaviour::none, "none"},
    {Misbehaviour::noAnswer, "no-answer"},
    {Misbehaviour::closeMidReply, "close-mid-reply"},
    {Misbehaviour::garbage, "garbage"},
    {Misbehaviour::endlessBody, "endless-body"},
    {Misbehaviour::hugeContentLength, "huge-content-length"},
    {Misbehaviour::endlessHeader, "endless-header"},
    {Misbehaviour::hugeChunk, "huge-chunk"},
    {Misbehaviour::trickle, "trickle"},
    {Misbehaviour::endlessContinue, "endless-continue"},
    {Misbehaviour::failingCommands, "failing-commands"},
});

// What the hostile modes send: a start, then a piece over and over, as fast as it is taken.
struct HostileReply {
    Misbehaviour misbehaviour;
    const char *start;
    const char *piece; // nullptr: filler text
};

constexpr auto hostileReplies = std::to_array<HostileReply>({
    {Misbehaviour::endlessBody, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>", nullptr},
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
    QByteArray bytes(std::max<qsizetype>(size, 64), Qt::Uninitialized);
    for (char &byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    bytes[0] = '\xff';
    return bytes;
}

} // namespace

std::optional<Misbehaviour> misbehaviourByName(const QString &name)
{
    for (const auto &[value, text] : misbehaviourTable) {
        if (name == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

QStringList misbehaviourNames()
{
    QStringList names;
    for (const auto &[value, text] : misbehaviourTable)
        names << QString::fromLatin1(text);
    return names;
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
        return Reply{reply.bytes.left(std::max<qsizetype>(1, reply.bytes.size() / 2)), true};
    case Misbehaviour::garbage:
        return Reply{garbageBytes(reply.bytes.size()), true};
    case Misbehaviour::trickle:
        return Reply{{}, reply.close, ReplyStream{reply.bytes, 1, behaviour.trickleEvery, false}};
    default:
        break;
    }
    for (const auto &hostile : hostileReplies) {
        if (hostile.misbehaviour != misbehaviour)
            continue;
        const QByteArray piece = hostile.piece ? QByteArray(hostile.piece) : QByteArray(fillerSize, 'a');
        return Reply{hostile.start, false, ReplyStream{piece, piece.size()}};
    }
    return reply;
}
