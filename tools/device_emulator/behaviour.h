#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// How a device spoils its replies, to exercise the clients' time-outs and error paths.
enum class Misbehaviour {
    none,
    noAnswer,        // accepts and reads, never replies: only the client's time-out ends the exchange
    closeMidReply,   // sends the first half of a reply, then closes
    garbage,         // sends bytes of no protocol instead of the reply, then closes
    failingCommands, // answers as usual, but every command run over SSH fails (status 1)
};

std::optional<Misbehaviour> misbehaviourByName(const QString &name);
QStringList misbehaviourNames();

struct Behaviour {
    Misbehaviour misbehaviour = Misbehaviour::none;
    std::chrono::milliseconds latency{0}; // waited before every reply
};

// One answer of a protocol: the bytes, and whether the device closes the connection after them.
struct Reply {
    QByteArray bytes;
    bool close = false;
};

// The reply as a device with `misbehaviour` sends it; nothing when it never answers.
std::optional<Reply> misbehave(const Reply &reply, Misbehaviour misbehaviour);
