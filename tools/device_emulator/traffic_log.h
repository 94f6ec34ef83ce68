#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>

// What clients exchanged with the devices, for a benchmark that replays a scan's exchanges
// without the client that made them. One JSON object a line, times in microseconds since the
// emulator started:
//   {"connection": N, "device": ADDRESS, "port": P, "tls": B, "accepted": T}
//   {"connection": N, "request": BASE64, "replied": T}
// A reply is logged when its first byte goes out, after the device's latency. On an SSH port a
// request is a command, logged when it runs.
class TrafficLog {
public:
    // Throws std::runtime_error when the file cannot be written.
    explicit TrafficLog(const QString &path);

    // A new connection; gives its number.
    int accepted(const QHostAddress &device, quint16 port, bool tls);
    void replied(int connection, const QByteArray &request);

private:
    void writeLine(const QByteArray &line);

    QFile _file;
    QElapsedTimer _clock;
    int _connections = 0;
};
