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
    {Misbehaviour::failingCommands, "failing-commands"},
});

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

std::optional<Reply> misbehave(const Reply &reply, Misbehaviour misbehaviour)
{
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
    }
    return reply;
}
