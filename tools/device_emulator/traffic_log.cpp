/*
 * Appends one JSON line per event to a file emptied at construction. The number that accepted()
 * returns must be handed back to replied(), as it alone ties a request to its device and port.
 * Both read one clock, so their times compare directly.
 */
#include "traffic_log.h"

#include <stdexcept>

TrafficLog::TrafficLog(const QString &path) : _file(path)
{
    if (!_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the traffic log " + path.toStdString() + ": " +
                                 _file.errorString().toStdString());
    _clock.start();
}

int TrafficLog::accepted(const QHostAddress &device, quint16 port, bool tls)
{
    // Incremented before use, so the first connection is number 1.
    const int connection = ++_connections;
    writeLine(R"({"connection": )" + QByteArray::number(connection) + R"(, "device": ")" +
              device.toString().toLatin1() + R"(", "port": )" + QByteArray::number(port) + R"(, "tls": )" +
              (tls ? "true" : "false") + R"(, "accepted": )" +
              QByteArray::number(_clock.nsecsElapsed() / 1000) + '}');
    return connection;
}

void TrafficLog::replied(int connection, const QByteArray &request)
{
    // Base64 has no quotes, backslashes or line breaks, so any request bytes fit the JSON string
    // unescaped.
    writeLine(R"({"connection": )" + QByteArray::number(connection) + R"(, "request": ")" +
              request.toBase64() + R"(", "replied": )" + QByteArray::number(_clock.nsecsElapsed() / 1000) +
              '}');
}

// Each line is flushed: a reader may take the file while the emulator still runs.
void TrafficLog::writeLine(const QByteArray &line)
{
    _file.write(line + '\n');
    _file.flush();
}
