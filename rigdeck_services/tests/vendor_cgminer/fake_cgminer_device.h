#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <functional>

// The cgminer port (4028) of one loopback address, answered the way a test scripts it: each
// connection's request is read until it is one whole JSON object, then answered. Runs on the
// test's thread, beside the client under test.
class FakeCgminerDevice {
public:
    enum class Mode {
        answer,      // write the reply, then close
        neverAnswer, // read and say nothing
        trickle,     // write the reply one byte every 50 ms, then close
    };
    using Reply = std::function<QByteArray(const QByteArray &request)>;

    FakeCgminerDevice(const QString &address, Reply reply, Mode mode = Mode::answer);

    // The requests read so far, one per connection.
    const QList<QByteArray> &requests() const { return _requests; }

private:
    void accept(QTcpSocket *socket);

    Reply _reply;
    Mode _mode;
    QTcpServer _server;
    QList<QByteArray> _requests;
};
