#pragma once

// The exchanges of a scan without the engine that made them: a bare client replays, device by
// device, the connections and requests that the emulator logged (`--traffic`) while a scan read
// one device of each family. It opens the same connections in the same order (a connection
// waits for those whose last reply went out before it was accepted; the others run beside it),
// sends the same requests one after another on each, and waits for each reply, at the same
// parallel limit and on as many threads as the worker pool has. What it takes is the floor
// that the devices' exchanges set for a scan.

#include "util/json/json.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QSslSocket>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace exchange_replay {

// What the recorded device's address is replaced with in its requests.
inline const QByteArray addressMark = QByteArrayLiteral("\1address\1");

// One connection of a device's scan.
struct RecordedConnection {
    quint16 port;
    bool tls;
    std::vector<QByteArray> requests; // sent one after another, each after the previous reply
    std::vector<size_t> after;        // the connections of the device that end before it starts
};
using Script = std::vector<RecordedConnection>;

// Calls `onConnection(number, entry)` for each connection a traffic log tells of and
// `onRequest(number, entry, request)` for each request answered on one, in the log's order; the
// request's bytes have the device's address replaced with `addressMark`.
template <typename OnConnection, typename OnRequest>
void readTraffic(const QString &path, OnConnection onConnection, OnRequest onRequest)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the traffic log " + path.toStdString());
    std::map<int, QByteArray> deviceOf;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const Json entry = Json::parse(line.toStdString());
        const int number = entry.at("connection").get<int>();
        if (entry.contains("device")) {
            deviceOf[number] = QByteArray::fromStdString(entry.at("device").get<std::string>());
            onConnection(number, entry);
        } else {
            onRequest(
                number, entry,
                QByteArray::fromBase64(QByteArray::fromStdString(entry.at("request").get<std::string>()))
                    .replace(deviceOf[number], addressMark));
        }
    }
}

// The scripts of the devices in a traffic log, by device address.
inline std::map<QString, Script> readTrafficLog(const QString &path)
{
    struct Logged {
        QString device;
        RecordedConnection connection;
        qint64 accepted;
        qint64 lastReply;
    };
    std::map<int, Logged> connections;
    readTraffic(
        path,
        [&](int number, const Json &entry) {
            Logged &logged = connections[number];
            logged.device = QString::fromStdString(entry.at("device").get<std::string>());
            logged.connection.port = entry.at("port").get<quint16>();
            logged.connection.tls = entry.at("tls").get<bool>();
            logged.accepted = entry.at("accepted").get<qint64>();
        },
        [&](int number, const Json &entry, QByteArray request) {
            Logged &logged = connections[number];
            logged.connection.requests.push_back(std::move(request));
            logged.lastReply = entry.at("replied").get<qint64>();
        });
    std::map<QString, std::vector<const Logged *>> byDevice;
    for (const auto &[number, logged] : connections)
        if (!logged.connection.requests.empty())
            byDevice[logged.device].push_back(&logged);
    std::map<QString, Script> scripts;
    for (auto &[device, logged] : byDevice) {
        std::sort(logged.begin(), logged.end(),
                  [](const Logged *a, const Logged *b) { return a->accepted < b->accepted; });
        Script &script = scripts[device];
        for (const Logged *connection : logged) {
            RecordedConnection replayed = connection->connection;
            for (size_t earlier = 0; earlier < script.size(); ++earlier)
                if (logged[earlier]->lastReply < connection->accepted)
                    replayed.after.push_back(earlier);
            script.push_back(std::move(replayed));
        }
    }
    return scripts;
}

// An address of the sweep and what to replay there; no script: nothing listens there.
struct Target {
    quint32 address;
    const Script *script;
};

// Whether `bytes` hold a whole HTTP reply (every emulated device gives its length); the replies
// of other ports end when the device closes.
inline bool isWholeHttpReply(const QByteArray &bytes)
{
    if (!bytes.startsWith("HTTP/"))
        return false;
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QByteArray head = bytes.left(headEnd).toLower();
    const qsizetype length = head.indexOf("\r\ncontent-length:");
    if (length < 0)
        return false;
    const qsizetype valueStart = length + qsizetype(sizeof "\r\ncontent-length:") - 1;
    const qsizetype valueEnd = head.indexOf("\r\n", valueStart);
    const qsizetype bodyLength =
        head.mid(valueStart, valueEnd < 0 ? -1 : valueEnd - valueStart).trimmed().toLongLong();
    return bytes.size() >= headEnd + 4 + bodyLength;
}

// One thread of the replay: takes the next address whenever it has room within its share of
// the parallel limit, so that the threads share the devices evenly whatever their order.
class ThreadReplay {
public:
    ThreadReplay(const std::vector<Target> &targets, std::atomic<size_t> &next, int parallel)
        : _targets(targets), _next(next), _parallel(parallel)
    { }

    // Runs on the calling thread until no target is left; gives the first failure, if any.
    QString run()
    {
        while (_inFlight < _parallel && startNext()) { }
        if (_inFlight > 0)
            _loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return _failure;
    }

private:
    struct DeviceState {
        Target target;
        std::vector<int> ended; // per connection: 0 waiting, 1 running, 2 ended
    };

    // Starts the next address; false when none is left.
    bool startNext()
    {
        const size_t next = _next++;
        if (next >= _targets.size())
            return false;
        auto device = std::make_shared<DeviceState>(DeviceState{_targets[next], {}});
        ++_inFlight;
        if (!device->target.script) {
            probeEmpty(device->target.address);
            return true;
        }
        device->ended.assign(device->target.script->size(), 0);
        startReady(device);
        return true;
    }

    // Nothing listens there: the connection is refused.
    void probeEmpty(quint32 address)
    {
        auto *socket = new QTcpSocket;
        QObject::connect(socket, &QTcpSocket::connected, socket, [this, socket] {
            fail(QStringLiteral("an address without device accepted a connection"));
            socket->deleteLater();
            deviceDone();
        });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this, socket] {
            socket->deleteLater();
            deviceDone();
        });
        socket->connectToHost(QHostAddress(address), 80);
    }

    // Starts every connection whose predecessors have ended; the device is done once all have.
    void startReady(const std::shared_ptr<DeviceState> &device)
    {
        const Script &script = *device->target.script;
        bool allEnded = true;
        for (size_t i = 0; i < script.size(); ++i) {
            allEnded = allEnded && device->ended[i] == 2;
            if (device->ended[i] == 0 && std::all_of(script[i].after.begin(), script[i].after.end(),
                                                     [&](size_t j) { return device->ended[j] == 2; })) {
                device->ended[i] = 1;
                replayConnection(device, i);
            }
        }
        if (allEnded)
            deviceDone();
    }

    void replayConnection(const std::shared_ptr<DeviceState> &device, size_t index)
    {
        const RecordedConnection &recorded = (*device->target.script)[index];
        const QByteArray address = QHostAddress(device->target.address).toString().toLatin1();
        QTcpSocket *socket = nullptr;
        if (recorded.tls) {
            auto *tls = new QSslSocket;
            tls->setPeerVerifyMode(QSslSocket::VerifyNone);
            socket = tls;
        } else {
            socket = new QTcpSocket;
        }
        struct Exchange {
            size_t request = 0;
            QByteArray reply;
            bool ended = false;
        };
        auto exchange = std::make_shared<Exchange>();
        const auto send = [socket, &recorded, exchange, address] {
            socket->write(QByteArray(recorded.requests[exchange->request]).replace(addressMark, address));
        };
        const auto end = [this, socket, device, index, exchange](const QString &failure) {
            if (exchange->ended)
                return;
            exchange->ended = true;
            if (!failure.isEmpty())
                fail(failure);
            socket->disconnect();
            socket->abort();
            socket->deleteLater();
            device->ended[index] = 2;
            startReady(device);
        };
        const auto replied = [&recorded, exchange, send, end] {
            exchange->reply.clear();
            if (++exchange->request == recorded.requests.size())
                end({});
            else
                send();
        };
        if (auto *tls = qobject_cast<QSslSocket *>(socket))
            QObject::connect(tls, &QSslSocket::encrypted, tls, send);
        else
            QObject::connect(socket, &QTcpSocket::connected, socket, send);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, exchange, replied] {
            exchange->reply += socket->readAll();
            if (isWholeHttpReply(exchange->reply))
                replied();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, exchange, replied] {
            exchange->reply += socket->readAll();
            replied();
        });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                         [socket, end](QAbstractSocket::SocketError error) {
                             if (error != QAbstractSocket::RemoteHostClosedError)
                                 end(socket->errorString());
                         });
        if (auto *tls = qobject_cast<QSslSocket *>(socket))
            tls->connectToHostEncrypted(QString::fromLatin1(address), recorded.port);
        else
            socket->connectToHost(QHostAddress(device->target.address), recorded.port);
    }

    void deviceDone()
    {
        --_inFlight;
        if (!startNext() && _inFlight == 0)
            _loop.quit();
    }

    void fail(const QString &failure)
    {
        if (_failure.isEmpty())
            _failure = failure;
    }

    const std::vector<Target> &_targets;
    std::atomic<size_t> &_next;
    int _parallel;
    int _inFlight = 0;
    QString _failure;
    QEventLoop _loop;
};

// Seconds to replay `targets` on `threads` threads, at `parallel` in flight altogether; throws
// when an exchange failed.
inline double replaySeconds(const std::vector<Target> &targets, int threads, int parallel)
{
    std::atomic<size_t> next = 0;
    std::vector<QString> failures(threads);
    std::vector<std::unique_ptr<QThread>> running;
    QElapsedTimer clock;
    clock.start();
    for (int t = 0; t < threads; ++t) {
        running.emplace_back(QThread::create([&, t] {
            ThreadReplay replay(targets, next, std::max(1, parallel / threads));
            failures[t] = replay.run();
        }));
        running.back()->start();
    }
    for (auto &thread : running)
        thread->wait();
    const double seconds = clock.nsecsElapsed() / 1e9;
    for (const QString &failure : failures)
        if (!failure.isEmpty())
            throw std::runtime_error("the exchange replay failed: " + failure.toStdString());
    return seconds;
}

} // namespace exchange_replay
