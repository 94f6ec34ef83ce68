/*
 * The server listens on a loopback port and is driven by Qt signals, so it answers only while its
 * thread runs an event loop. Each accepted socket collects bytes in its own buffer, from which
 * complete requests are cut, recorded and passed to the handler, whose reply is written back once
 * or repeated. The two stalling modes leave this path early: one before any connection is taken,
 * the other before anything is read.
 */
#include "test_http_server.h"

#include "fixture_files.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

using testing_support::fixtureBytes;

namespace {

QSslConfiguration selfSignedConfiguration()
{
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(fixtureBytes("test_device_cert.pem")));
    configuration.setPrivateKey(QSslKey(fixtureBytes("test_device_key.pem"), QSsl::Rsa));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

// One complete request at the front of `buffer`, removed from it; none while incomplete.
std::optional<TestHttpServer::Request> takeRequest(QByteArray &buffer)
{
    const auto headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    // Splitting at the line feed leaves a carriage return on the lines, which the trimming below
    // removes.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    TestHttpServer::Request request;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    // Stays 0 without a Content-Length header, so such a request is complete at its blank line.
    qsizetype contentLength = 0;
    for (const auto &line : lines.mid(1)) {
        const auto colon = line.indexOf(':');
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    const auto bodyStart = headerEnd + 4;
    // The buffer is left untouched here, so the next read parses the same request again from its
    // start.
    if (buffer.size() < bodyStart + contentLength)
        return std::nullopt;
    request.body = buffer.mid(bodyStart, contentLength);
    // Whatever remains is the beginning of the next request on the same connection.
    buffer.remove(0, bodyStart + contentLength);
    return request;
}

} // namespace

TestHttpServer::TestHttpServer(Handler handler, Mode mode, bool tls)
    : _handler(std::move(handler)), _mode(mode), _tls(tls)
{
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        // Set before the move, since the base class pointer in `_server` does not offer this call.
        server->setSslConfiguration(selfSignedConfiguration());
        _server = std::move(server);
    } else {
        _server = std::make_unique<QTcpServer>();
    }
    // The backlog size takes effect in listen(), so it has to be set first.
    if (mode == Mode::neverAccept)
        _server->setListenBacklogSize(0);
    // Without a port argument the system picks a free one, which baseUrl() reads back.
    if (!_server->listen(QHostAddress::LocalHost))
        qFatal("test server cannot listen");
    if (mode == Mode::neverAccept) {
        // One connection nobody accepts fills a backlog of 0: the kernel drops later SYNs,
        // so connecting hangs instead of failing.
        _server->pauseAccepting();
        // Kept as a member so that its connection holds the backlog slot for as long as the server
        // lives.
        _backlogFiller = std::make_unique<QTcpSocket>();
        _backlogFiller->connectToHost(QHostAddress::LocalHost, _server->serverPort());
        if (!_backlogFiller->waitForConnected(2000))
            qFatal("backlog filler cannot connect");
        return;
    }
    QObject::connect(_server.get(), &QTcpServer::pendingConnectionAvailable, _server.get(), [this] {
        while (QTcpSocket *socket = _server->nextPendingConnection())
            accept(socket);
    });
}

TestHttpServer::~TestHttpServer() = default;

QString TestHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(_tls ? "https" : "http").arg(_server->serverPort());
}

void TestHttpServer::accept(QTcpSocket *socket)
{
    ++_accepted;
    if (_mode == Mode::neverRead) {
        // Qt stops reading from the kernel once this buffer is full.
        socket->setReadBufferSize(1);
        return;
    }
    // Shared with the read handler below, so a request split over several reads is pieced
    // together.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        // One read may bring several requests, and no further signal is due for those already
        // buffered.
        while (auto request = takeRequest(*buffer)) {
            _requests << *request;
            const Reply reply = _handler(*request);
            socket->write(reply.bytes);
            // A repeated reply takes precedence over `close`, which is then ignored.
            if (!reply.repeat.isEmpty())
                stream(socket, reply);
            else if (reply.close)
                socket->disconnectFromHost();
        }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        ++_closed;
        _lastClose = std::chrono::steady_clock::now();
        // Deletion is deferred because the socket is still emitting this signal.
        socket->deleteLater();
    });
}

void TestHttpServer::stream(QTcpSocket *socket, const Reply &reply)
{
    if (reply.every.count() > 0) {
        // As a child of the socket, the timer ends with it. The first repeat comes after one full
        // interval.
        auto *timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket,
                         [socket, repeat = reply.repeat] { socket->write(repeat); });
        timer->start(reply.every);
        return;
    }
    // About one piece waits on the socket at a time, however fast the client reads.
    const auto more = [socket, repeat = reply.repeat] {
        // With a piece of 100 bytes and 40 still waiting, one more is written, and the loop stops
        // at 140.
        while (socket->bytesToWrite() < repeat.size())
            socket->write(repeat);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    // The first call starts the cycle, as bytesWritten comes only after something was written.
    more();
}

QByteArray TestHttpServer::response(int status, const QByteArray &reason, const HttpHeaders &headers,
                                    const QByteArray &body)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const auto &[name, value] : headers)
        bytes += name + ": " + value + "\r\n";
    // Added even for an empty body, so `headers` should not carry a Content-Length of its own.
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return bytes;
}
