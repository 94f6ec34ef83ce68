#pragma once

#include "device_api/http_client/http_headers.h"

#include <QByteArray>
#include <QList>
#include <QSslServer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <functional>
#include <memory>

// A loopback HTTP/1.1 server scripted by each test. It runs on the test's thread, so the
// client under test must send from a worker.
class TestHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        HttpHeaders headers;
        QByteArray body;
    };
    struct Reply {
        QByteArray bytes;  // written as they are; empty: say nothing
        bool close = true; // close the connection after writing
        // Written after `bytes` again and again until the client goes, every `every` or,
        // at zero, as fast as the client takes them.
        QByteArray repeat;
        std::chrono::milliseconds every{0};
    };
    using Handler = std::function<Reply(const Request &)>;

    enum class Mode {
        answer,      // read each request and answer it with the handler
        neverRead,   // accept connections and read nothing, so uploads stall
        neverAccept, // leave connections waiting to be accepted while the backlog is full
    };

    explicit TestHttpServer(Handler handler, Mode mode = Mode::answer, bool tls = false);
    ~TestHttpServer();

    QString baseUrl() const;
    // The requests read so far, complete ones only.
    const QList<Request> &requests() const { return _requests; }
    // Connections accepted so far.
    int acceptedConnections() const { return _accepted; }
    // Connections the client has closed so far, and when the last of them went.
    int closedConnections() const { return _closed; }
    std::chrono::steady_clock::time_point lastClose() const { return _lastClose; }

    // A status line, the headers and the body with its Content-Length.
    static QByteArray response(int status, const QByteArray &reason, const HttpHeaders &headers = {},
                               const QByteArray &body = {});

private:
    void accept(QTcpSocket *socket);
    static void stream(QTcpSocket *socket, const Reply &reply);

    Handler _handler;
    Mode _mode;
    bool _tls;
    std::unique_ptr<QTcpServer> _server;
    std::unique_ptr<QTcpSocket> _backlogFiller;
    QList<Request> _requests;
    int _accepted = 0;
    int _closed = 0;
    std::chrono::steady_clock::time_point _lastClose;
};
