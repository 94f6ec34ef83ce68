#include "device_api/http_client/socket_http_transport.h"

#include "device_api/http_client/device_connections.h"
#include "device_api/http_client/device_socket.h"
#include "device_api/http_client/http_body_stream.h"
#include "device_api/http_client/http_client.h"
#include "device_api/http_client/http_response_parser.h"
#include "device_api/http_client/tls_sessions.h"
#include "exceptions/http_client_error.h"
#include "util/completer.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <array>
#include <unistd.h>
#include <utility>

namespace {

const auto cancelledMessage = QStringLiteral("Request cancelled.");

// The name of an endpoint among the device connections: its host first (a device's connections
// are closed by host), then scheme and port.
QString endpointOf(const QString &host, const QString &scheme, quint16 port)
{
    return host + QLatin1Char(' ') + scheme + QLatin1Char(':') + QString::number(port);
}

// How much is queued on the socket at a time while a body is sent.
constexpr qint64 writeChunk = 64 * 1024;

enum class Phase { connect, send, receive };

struct PhaseRule {
    std::optional<std::chrono::milliseconds> DeviceApiTimeouts::*timeout;
    const char *expiredMessage;
};

// Each phase's time-out bounds the silence within it: every progress restarts it. Absent: no
// limit; anything present is at least a millisecond, never "no limit".
constexpr std::array<PhaseRule, 3> phaseRules{{
    {&DeviceApiTimeouts::connectTimeout, "Connect timeout reached."},
    {&DeviceApiTimeouts::sendTimeout, "Send timeout reached."},
    {&DeviceApiTimeouts::receiveTimeout, "Receive timeout reached."},
}};

constexpr auto deadlineMessage = "Request deadline reached.";

std::chrono::milliseconds atLeastOneMillisecond(std::chrono::milliseconds timeout)
{
    return std::max(timeout, std::chrono::milliseconds(1));
}

// However slowly the bytes come, a request ends once its three time-outs added together have
// passed; without all three it has no such bound.
std::optional<std::chrono::milliseconds> deadlineOf(const DeviceApiTimeouts &timeouts)
{
    std::chrono::milliseconds total{0};
    for (const auto &rule : phaseRules) {
        const auto timeout = timeouts.*rule.timeout;
        if (!timeout)
            return std::nullopt;
        total += atLeastOneMillisecond(*timeout);
    }
    return total;
}

// A line break in a header would let its text start a header or a request of its own.
bool isSafeHeaderText(QByteArrayView text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

void checkHeaders(const HttpHeaders &headers)
{
    for (const auto &[name, value] : headers) {
        const bool nameIsSafe = isSafeHeaderText(name) && !name.isEmpty() && !name.contains(':');
        if (!nameIsSafe || !isSafeHeaderText(value))
            // The value is never shown: it may be a credential.
            throw HttpClientError(
                std::nullopt, nameIsSafe ? QStringLiteral("The value of the request header \"%1\" holds a "
                                                          "line break or a NUL; nothing was sent")
                                               .arg(QString::fromLatin1(name))
                                         : QStringLiteral("A request header name is empty or holds a line "
                                                          "break, a colon or a NUL; nothing was sent"));
    }
}

// Framing is the client's: a request's own Content-Length or Transfer-Encoding is not sent.
bool isFramingHeader(const QByteArray &name)
{
    return name.compare("Content-Length", Qt::CaseInsensitive) == 0 ||
           name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
}

QByteArray requestHead(const QUrl &url, const HttpRequest &request, const HttpBodyStream &body)
{
    checkHeaders(request.headers);
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray head = httpMethodVerb(request.method) + ' ' + target + " HTTP/1.1\r\n";
    if (headerValues(request.headers, "Host").isEmpty())
        head += "Host: " + url.authority(QUrl::FullyEncoded).toUtf8() + "\r\n";
    for (const auto &[name, value] : request.headers) {
        // A multipart body brings its own content type, boundary included.
        if (isFramingHeader(name) ||
            (body.contentType() && name.compare("Content-Type", Qt::CaseInsensitive) == 0))
            continue;
        head += name + ": " + value + "\r\n";
    }
    if (body.contentType())
        head += "Content-Type: " + *body.contentType() + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    return head;
}

bool asksForClose(const HttpHeaders &headers)
{
    for (const QByteArray &value : headerValues(headers, "Connection"))
        for (const QByteArray &option : value.split(','))
            if (option.trimmed().compare("close", Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// One request on one connection: connecting, sending, receiving, each under its time-out,
// until the reply is complete or the exchange fails. Lives on the calling thread.
//
// On a thread with device connections (a pool worker), the request waits for its endpoint's
// turn and sends on the connection an earlier reply left open when it may; its time-outs count
// from its turn. When a kept connection fails before any byte of the reply came, the request is
// sent once more on a new one.
class HttpExchange : public QObject {
public:
    HttpExchange(const HttpClient &client, HttpRequest request)
        : _url(client.baseUrl() + request.path), _request(std::move(request)), _body(_request.body),
          _head(requestHead(_url, _request, _body)), _total(_head.size() + _body.size()),
          _parser(HttpReplyLimits{.maxBodyBytes = _request.maxBodyBytes,
                                  .jsonBody = _request.jsonBody,
                                  .bodySink = _request.bodySink}),
          _acceptAnyCertificate(client.acceptsAnyCertificate()), _connections(DeviceConnections::current())
    {
        _timer.setSingleShot(true);
        connect(&_timer, &QTimer::timeout, this, [this] {
            fail(QString::fromLatin1(phaseRules[static_cast<size_t>(_phase)].expiredMessage));
        });
        _deadline.setSingleShot(true);
        connect(&_deadline, &QTimer::timeout, this, [this] { fail(QString::fromLatin1(deadlineMessage)); });
        if (_request.cancelToken)
            _cancelSubscription = _request.cancelToken->onAbort([this] {
                _cancelled = true;
                fail(cancelledMessage);
            });
        if (_done)
            return;
        if (!_connections) {
            startTurn(nullptr);
            return;
        }
        _turn = _connections->request(endpoint(), _request.repeatable,
                                      [this](QTcpSocket *kept) { startTurn(kept); });
    }

    ~HttpExchange() override
    {
        if (!_done)
            endTurn(nullptr);
    }

    QCoro::Task<HttpResponse> result() const { return _result.future(); }

private:
    bool isTls() const { return _url.scheme() == QLatin1String("https"); }
    quint16 port() const { return static_cast<quint16>(_url.port(isTls() ? 443 : 80)); }
    QString endpoint() const { return endpointOf(_url.host(), _url.scheme(), port()); }

    void startTurn(QTcpSocket *kept)
    {
        _hasTurn = true;
        if (const auto deadline = deadlineOf(_request.timeouts))
            _deadline.start(*deadline);
        if (!kept) {
            connectNew();
            return;
        }
        _socket = kept;
        _socket->setParent(this);
        _reused = true;
        watchSocket();
        startSending();
    }

    void connectNew()
    {
        enter(Phase::connect);
        if (isTls()) {
            auto *socket = new QSslSocket(this);
            if (_acceptAnyCertificate)
                socket->setPeerVerifyMode(QSslSocket::VerifyNone);
            TlsSessions::instance().prepare(*socket, endpoint());
            connect(socket, &QSslSocket::encrypted, this, &HttpExchange::startSending);
            _socket = socket;
        } else {
            _socket = new QTcpSocket(this);
            connect(_socket, &QTcpSocket::connected, this, &HttpExchange::startSending);
        }
        watchSocket();
        connectDirectly(*_socket, _url.host(), port(), isTls());
    }

    // Ends the turn, keeping `keep` for the endpoint's next request; nothing without a turn.
    void endTurn(QTcpSocket *keep)
    {
        if (_hasTurn && _connections)
            _connections->release(endpoint(), keep);
        else if (_connections)
            _connections->cancel(_turn);
        _hasTurn = false;
        _connections = nullptr;
    }

    void watchSocket()
    {
        // A streamed reply is taken from the device only as fast as its sink takes it; any other
        // is read as it comes (a kept connection may have served a streamed one before).
        _socket->setReadBufferSize(_request.bodySink ? HttpRequest::streamedReadBufferBytes : 0);
        connect(_socket, &QTcpSocket::bytesWritten, this, &HttpExchange::sent);
        connect(_socket, &QTcpSocket::readyRead, this, &HttpExchange::received);
        connect(_socket, &QTcpSocket::disconnected, this, &HttpExchange::closedByDevice);
        connect(_socket, &QTcpSocket::errorOccurred, this, &HttpExchange::socketFailed);
    }

    // A kept connection that the device had closed, or that failed before any reply came:
    // the request starts again on a new one, once.
    bool retryOnNewConnection()
    {
        if (!_reused || _replyStarted || _cancelled)
            return false;
        _reused = false;
        _socket->disconnect(this);
        _socket->abort();
        _socket->deleteLater();
        _socket = nullptr;
        _written = 0;
        _body = HttpBodyStream(_request.body);
        connectNew();
        return true;
    }

    void enter(Phase phase)
    {
        _phase = phase;
        restartTimer();
    }

    void restartTimer()
    {
        const auto timeout = _request.timeouts.*phaseRules[static_cast<size_t>(_phase)].timeout;
        if (timeout)
            _timer.start(atLeastOneMillisecond(*timeout));
        else
            _timer.stop();
    }

    void startSending()
    {
        enter(Phase::send);
        _socket->write(_head);
        queueBody();
    }

    // Keeps about one chunk waiting on the socket until the whole body is queued.
    void queueBody()
    {
        try {
            while (!_body.atEnd() && _socket->bytesToWrite() < writeChunk) {
                _socket->write(_body.read(writeChunk));
            }
        } catch (...) {
            fail(std::current_exception());
        }
    }

    void sent(qint64 bytes)
    {
        if (_done || _phase != Phase::send)
            return;
        _written += bytes;
        if (_request.onSendProgress && !std::holds_alternative<std::monostate>(_request.body))
            _request.onSendProgress(std::max<qint64>(0, _written - _head.size()), _body.size());
        if (_written >= _total)
            enter(Phase::receive);
        else {
            restartTimer();
            queueBody();
        }
    }

    void received()
    {
        if (_done)
            return;
        if (_phase == Phase::receive)
            restartTimer();
        try {
            const QByteArray bytes = _socket->readAll();
            _replyStarted = _replyStarted || !bytes.isEmpty();
            _parser.feed(bytes);
        } catch (...) {
            fail(std::current_exception());
            return;
        }
        // A device may answer before it has read the whole request: its reply counts.
        if (_parser.isComplete())
            succeed();
    }

    void closedByDevice()
    {
        if (_done)
            return;
        const QByteArray bytes = _socket->readAll();
        _replyStarted = _replyStarted || !bytes.isEmpty();
        if (retryOnNewConnection())
            return;
        try {
            _parser.feed(bytes);
            _parser.close();
        } catch (...) {
            fail(std::current_exception());
            return;
        }
        succeed();
    }

    void socketFailed(QAbstractSocket::SocketError error)
    {
        // The device closing its end is how some replies end; `closedByDevice` decides.
        if (error == QAbstractSocket::RemoteHostClosedError || _done)
            return;
        if (!retryOnNewConnection())
            fail(_socket->errorString());
    }

    void succeed()
    {
        finish();
        // The device hands its session out with or after the handshake; the first reply on
        // the connection is past both.
        if (auto *tls = qobject_cast<QSslSocket *>(_socket); tls && !_reused)
            TlsSessions::instance().keep(*tls, endpoint());
        QTcpSocket *keep = isReusable() ? std::exchange(_socket, nullptr) : nullptr;
        if (_socket)
            _socket->close();
        endTurn(keep);
        _result.complete(_parser.response());
    }

    bool isReusable() const
    {
        return _connections && _parser.leavesConnectionReusable() && !asksForClose(_request.headers) &&
               _socket->state() == QAbstractSocket::ConnectedState && _socket->bytesAvailable() == 0;
    }

    void fail(const QString &message)
    {
        fail(std::make_exception_ptr(HttpClientError(std::nullopt, message)));
    }

    void fail(std::exception_ptr error)
    {
        if (_done)
            return;
        finish();
        if (_socket)
            _socket->abort();
        endTurn(nullptr);
        // Once the whole request is out, a failure without a reply still means the device took it.
        const bool sent = _phase == Phase::receive && !_cancelled;
        _result.completeError(sent ? afterSending(std::move(error)) : std::move(error));
    }

    static std::exception_ptr afterSending(std::exception_ptr error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const HttpClientError &failure) {
            return std::make_exception_ptr(failure.afterSending());
        } catch (...) {
            return error;
        }
    }

    void finish()
    {
        _done = true;
        _timer.stop();
        _deadline.stop();
        _cancelSubscription.cancel();
        if (_socket)
            _socket->disconnect(this);
    }

    QUrl _url;
    HttpRequest _request;
    HttpBodyStream _body;
    QByteArray _head;
    qint64 _total;
    qint64 _written = 0;
    QTcpSocket *_socket = nullptr; // a child of this exchange
    HttpResponseParser _parser;
    QTimer _timer;    // the current phase's time-out
    QTimer _deadline; // the whole request's
    Phase _phase = Phase::connect;
    bool _acceptAnyCertificate;
    DeviceConnections *_connections; // none: the connection is the exchange's alone
    std::uint64_t _turn = 0;         // the place in the endpoint's line
    bool _hasTurn = false;
    bool _reused = false;       // on a connection an earlier reply left open
    bool _replyStarted = false; // a byte of the reply came
    Subscription _cancelSubscription;
    Completer<HttpResponse> _result;
    bool _done = false;
    bool _cancelled = false;
};

} // namespace

QCoro::Task<HttpResponse> SocketHttpTransport::fetch(HttpClient client, HttpRequest request) const
{
    if (request.method == HttpMethod::none)
        throw HttpClientError(std::nullopt, QStringLiteral("An HTTP request needs a method"));
    // Lives in this frame until the reply is complete or the exchange has failed.
    HttpExchange exchange(client, std::move(request));
    co_return co_await exchange.result();
}

bool SocketHttpTransport::adoptsConnections() const
{
    return DeviceConnections::current() != nullptr;
}

void SocketHttpTransport::adoptConnection(quint32 ipCode, quint16 port, int descriptor) const
{
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(descriptor);
        return;
    }
    DeviceConnections::current()->adopt(
        endpointOf(QHostAddress(ipCode).toString(), QStringLiteral("http"), port), socket);
}
