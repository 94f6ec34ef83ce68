#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <list>
#include <mutex>

class QSslSocket;

// The TLS sessions that devices handed out, by endpoint, so that a new connection to a device
// resumes its session instead of a full handshake (a device that keeps its session keys takes
// it; one that does not simply makes a new one). One set for the process: a device's next
// connection may come from another thread. Bounded to the newest few thousand.
class TlsSessions {
public:
    static constexpr int maxSessions = 4096;

    static TlsSessions &instance();

    // Lets `socket` keep its session and offers it the one `endpoint` gave last, if any.
    void prepare(QSslSocket &socket, const QString &endpoint);
    // Keeps the session that `socket`, connected to `endpoint`, holds now.
    void keep(const QSslSocket &socket, const QString &endpoint);

private:
    TlsSessions() = default;

    struct Session {
        QByteArray ticket;
        std::list<QString>::iterator place; // in `_order`
    };

    std::mutex _mutex;
    QHash<QString, Session> _sessions;
    std::list<QString> _order; // the oldest first
};
