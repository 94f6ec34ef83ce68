#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// How a device spoils its replies, to exercise the clients' time-outs and error paths.
enum class Misbehaviour {
    none,
    noAnswer,      // accepts and reads, never replies: only the client's time-out ends the exchange
    closeMidReply, // sends the first half of a reply, then closes
    garbage,       // sends bytes of no protocol instead of the reply, then closes
    // Hostile hosts, as a client meets them on a farm network; each keeps its connection.
    endlessBody,       // a reply whose body never ends
    endlessArchive,    // as endlessBody, a body that opens as a gzip archive
    hugeContentLength, // announces a 2 GiB body, then sends it
    endlessHeader,     // a header line that never ends
    hugeChunk,         // a chunked reply whose first chunk announces 2^63 bytes
    trickle,           // the true reply, one byte a second (or every `Behaviour::trickleEvery`)
    endlessContinue,   // "100 Continue" again and again, never the reply
    // Every reply that carries JSON (an HTTP body, a cgminer reply) carries a JSON bomb
    // instead, of `Behaviour::size`; other replies go as they are.
    deepJson,   // valid JSON nested `size` levels deep
    bracketRun, // `size` bytes of JSON that open a list after another, never closed
    // Every HTTP reply is a success that carries nothing the client asked for: a web login page
    // (as a device's web server sends to a session it does not know), or no body at all.
    loginPage,
    emptyOk,
    // Every HTTP reply is a refusal with a web page (401, as a web server in front of the
    // interface sends).
    refusedPage,
    // Commands: answers as usual, but every command run over SSH fails (status 1).
    failingCommands,
};

std::optional<Misbehaviour> misbehaviourByName(const QString &name);
QStringList misbehaviourNames();

struct Behaviour {
    Misbehaviour misbehaviour = Misbehaviour::none;
    std::chrono::milliseconds latency{0};         // waited before every reply
    std::chrono::milliseconds trickleEvery{1000}; // between two bytes of a trickled reply
    qsizetype size = 100'000;                     // of a JSON bomb: levels, or bytes of a bracket run
    // Misbehaves only in the replies to the requests that begin with this ("POST /api/v1/system"),
    // and answers the others as usual; empty: in every reply. A JSON bomb then takes the place of
    // those replies' bodies whatever they carry.
    QByteArray only;
};

// Whether the device misbehaves in its reply to `request`.
bool misbehavesOn(const Behaviour &behaviour, const QByteArray &request);

// What a device goes on sending after a reply's bytes: `bytes`, `step` bytes at a time, every
// `every` or, at zero, as fast as the client takes them; over again when `loop`.
struct ReplyStream {
    QByteArray bytes;
    qsizetype step = 0;
    std::chrono::milliseconds every{0};
    bool loop = true;
};

// One answer of a protocol: the bytes, and whether the device closes the connection after them
// (after the stream, when there is one that ends).
struct Reply {
    QByteArray bytes;
    bool close = false;
    std::optional<ReplyStream> stream;
};

// The reply as a device with `behaviour` sends it; nothing when it never answers.
std::optional<Reply> misbehave(const Reply &reply, const Behaviour &behaviour);
