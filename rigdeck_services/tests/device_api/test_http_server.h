#pragma once

#include "device_api/http_client/http_headers.h"

#include <QByteArray>
#include <QList>
#include <QSslServer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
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

    // A status line, the headers and the body with its Content-Length.
    static QByteArray response(int status, const QByteArray &reason, const HttpHeaders &headers = {},
                               const QByteArray &body = {});

private:
    void accept(QTcpSocket *socket);

    Handler _handler;
    Mode _mode;
    bool _tls;
    std::unique_ptr<QTcpServer> _server;
    std::unique_ptr<QTcpSocket> _backlogFiller;
    QList<Request> _requests;
};
