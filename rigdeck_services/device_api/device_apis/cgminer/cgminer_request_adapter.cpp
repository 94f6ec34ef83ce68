/*
 * Carries one cgminer command over its own TCP connection and hands the reply back through a
 * coroutine. fetch() builds the request and awaits an exchange that is driven by socket signals:
 * connecting triggers the write, the flushed write starts the wait for the reply, and the device's
 * closing completes it. One timer serves the phases in turn. Success and failure both pass through
 * finish(), and `_done` makes the first outcome the final one.
 */
#include "device_api/device_apis/cgminer/cgminer_request_adapter.h"

#include "device_api/http_client/device_socket.h"
#include "device_api/http_client/http_client.h"
#include "exceptions/http_client_error.h"
#include "util/completer.h"
#include "util/json/bounded_json.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

using namespace std::chrono_literals;

// Replaces a send or receive time-out that is unset or not positive; the connect phase does not
// use it.
constexpr auto defaultWait = 10s;

// One command on one connection: connecting, sending, receiving until the device closes,
// each under its deadline. Lives on the calling thread, in the fetch's frame.
class CgMinerExchange : public QObject {
public:
    CgMinerExchange(const QString &host, QByteArray request, const DeviceApiTimeouts &timeouts,
                    const std::optional<IsolateAbortSignal> &cancelToken)
        : _request(std::move(request)), _timeouts(timeouts)
    {
        _deadline.setSingleShot(true);
        // The message is read when the timer fires, so this one connection reports whichever phase
        // is running.
        connect(&_deadline, &QTimer::timeout, this, [this] { fail(_expiredMessage); });
        if (cancelToken)
            _cancelSubscription =
                cancelToken->onAbort([this] { fail(QStringLiteral("Request cancelled.")); });
        // A cancellation that has already run fail() leaves the result failed and no socket made,
        // which is why finish() and failWith() test `_socket` for null.
        if (_done)
            return;
        _socket = new QTcpSocket(this);
        connect(_socket, &QTcpSocket::connected, this, &CgMinerExchange::send);
        connect(_socket, &QTcpSocket::bytesWritten, this, &CgMinerExchange::sent);
        connect(_socket, &QTcpSocket::readyRead, this, &CgMinerExchange::received);
        connect(_socket, &QTcpSocket::disconnected, this, &CgMinerExchange::closedByDevice);
        connect(_socket, &QTcpSocket::errorOccurred, this, &CgMinerExchange::socketFailed);
        const auto connectTimeout =
            _timeouts.connectTimeout ? _timeouts.connectTimeout : _timeouts.sendTimeout;
        // With neither time-out set, or a chosen one of 0, the exchange starts no deadline of its
        // own for connecting.
        if (connectTimeout && connectTimeout->count() > 0)
            startDeadline(*connectTimeout, QStringLiteral("Connect timeout reached."));
        connectDirectly(*_socket, host, CgMinerRequestAdapter::port);
    }

    QCoro::Task<HttpResponse> result() const { return _result.future(); }

private:
    void startDeadline(std::chrono::milliseconds timeout, const QString &expiredMessage)
    {
        _expiredMessage = expiredMessage;
        // Starting a running QTimer restarts it, so each phase replaces the deadline of the one
        // before.
        _deadline.start(timeout);
    }

    static std::chrono::milliseconds orDefault(std::optional<std::chrono::milliseconds> timeout)
    {
        return timeout && timeout->count() > 0 ? *timeout : std::chrono::milliseconds(defaultWait);
    }

    void send()
    {
        startDeadline(orDefault(_timeouts.sendTimeout), QStringLiteral("Send timeout reached."));
        // write() only queues the bytes; sent() learns from bytesWritten when they have gone out.
        _socket->write(_request);
    }

    void sent(qint64 bytes)
    {
        _written += bytes;
        // The request may leave in portions: of 60 bytes, a first signal for 40 returns here and
        // one for the other 20 goes on. `_receiving` lets the receive deadline start only once.
        if (_done || _receiving || _written < _request.size())
            return;
        _receiving = true;
        startDeadline(orDefault(_timeouts.receiveTimeout), QStringLiteral("Receive timeout reached."));
    }

    void received()
    {
        if (_done)
            return;
        const QByteArray bytes = _socket->readAll();
        try {
            _jsonWatch.feed(bytes);
        } catch (...) {
            // Passing the current exception on keeps its type for the awaiting caller and keeps it
            // from escaping into Qt's signal delivery.
            failWith(std::current_exception());
            return;
        }
        _reply += bytes;
        // A reply of exactly `maxReplySize` bytes still passes; the test runs after each portion,
        // so an endless reply is cut off early.
        if (_reply.size() > CgMinerRequestAdapter::maxReplySize)
            fail(QStringLiteral("Reply larger than %1 bytes").arg(CgMinerRequestAdapter::maxReplySize));
    }

    void closedByDevice()
    {
        // Takes in what the socket still buffers, or the reply could lose its end. This read can
        // itself fail the exchange, hence the second look at `_done`.
        received();
        if (_done)
            return;
        if (_reply.isEmpty()) {
            fail(QStringLiteral("Connection closed without a reply"));
            return;
        }
        finish();
        _result.complete(HttpResponse{.statusCode = 200, .statusMessage = {}, .headers = {}, .body = _reply});
    }

    void socketFailed(QAbstractSocket::SocketError error)
    {
        // The device closing its end is how every reply ends; closedByDevice decides.
        if (error != QAbstractSocket::RemoteHostClosedError)
            fail(QStringLiteral("Socket error"), _socket->errorString());
    }

    void fail(const QString &message, std::optional<QString> error = std::nullopt)
    {
        failWith(std::make_exception_ptr(HttpClientError(std::nullopt, message, std::move(error))));
    }

    void failWith(std::exception_ptr error)
    {
        if (_done)
            return;
        // Comes before abort(), which can emit disconnected: with the signals still attached,
        // closedByDevice() would run in the middle of a failure.
        finish();
        if (_socket)
            _socket->abort();
        _result.completeError(std::move(error));
    }

    void finish()
    {
        _done = true;
        _deadline.stop();
        _cancelSubscription.cancel();
        if (_socket)
            _socket->disconnect(this);
    }

    QByteArray _request;
    DeviceApiTimeouts _timeouts;
    QTcpSocket *_socket = nullptr; // a child of this exchange
    QByteArray _reply;
    // A reply over the JSON reader's limits fails before the rest of it arrives.
    bounded_json::StreamWatch _jsonWatch;
    qint64 _written = 0;
    bool _receiving = false;
    QTimer _deadline;
    QString _expiredMessage;
    Subscription _cancelSubscription;
    Completer<HttpResponse> _result;
    bool _done = false;
};

} // namespace

QString CgMinerRequestAdapter::hostOf(const QString &baseUrl)
{
    QString host = baseUrl;
    // The prefix goes first because its own colon would end the cut below and leave "http" as the
    // host. After that, "miner:80" gives "miner".
    if (host.startsWith(QLatin1String("http://")))
        host.remove(0, 7);
    return host.section(u':', 0, 0);
}

QByteArray CgMinerRequestAdapter::requestBytes(const QString &command,
                                               const std::optional<QByteArray> &parameter)
{
    Json request{{"command", command.toStdString()}};
    if (parameter)
        request["parameter"] = QString::fromUtf8(*parameter).toStdString();
    // The parameter is always a JSON text, so a body of 0 is sent as "0". The way through QString
    // replaces invalid UTF-8, on which dump() could throw.
    return QByteArray::fromStdString(request.dump());
}

QCoro::Task<HttpResponse> CgMinerRequestAdapter::fetch(HttpClient client, HttpRequest request) const
{
    // Null when the body holds another alternative; the command then goes out without a parameter.
    const QByteArray *body = std::get_if<QByteArray>(&request.body);
    CgMinerExchange exchange(hostOf(client.baseUrl()),
                             requestBytes(request.path, body ? std::optional(*body) : std::nullopt),
                             request.timeouts, request.cancelToken);
    // Awaiting here keeps the exchange, a local of this coroutine, alive until its result is in;
    // returning the inner task instead would destroy it at once.
    co_return co_await exchange.result();
}
