/*
 * Makes single HTTP and TCP exchanges and returns what was observed as plain values. Both
 * functions block their caller in waitUntil until the exchange ends or its time is up, and report
 * failures in the result for the test to judge.
 */
#include "device_probe.h"

#include "test_event_loop.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTcpSocket>

// Returns the first header of that name, in any letter case; a missing header and an empty one
// both give an empty array.
QByteArray HttpAnswer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpAnswer httpGet(const QString &url, std::chrono::milliseconds timeout)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    QNetworkReply *reply = manager.get(request);
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
    // The wait outlasts the transfer timeout by five seconds, so that Qt can end a silent request
    // itself and report it as an error.
    testing_support::waitUntil([reply] { return reply->isFinished(); }, timeout + std::chrono::seconds(5));
    HttpAnswer answer;
    // Stays 0 when no HTTP status arrived, since an invalid attribute converts to 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.error = reply->error();
    answer.headers = reply->rawHeaderPairs();
    if (reply->isOpen())
        answer.body = reply->readAll();
    delete reply;
    return answer;
}

TcpExchange tcpExchange(const QString &address, quint16 port, const QByteArray &request,
                        std::chrono::milliseconds wait, qsizetype enough)
{
    QTcpSocket socket;
    TcpExchange exchange;
    QElapsedTimer timer;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        if (exchange.received.isEmpty())
            exchange.firstBytesAfter = std::chrono::milliseconds(timer.elapsed());
        exchange.received += socket.readAll();
    });
    // Started before connecting, so firstBytesAfter includes the time the connection took.
    timer.start();
    socket.connectToHost(address, port);
    // Both states come before the outcome is known; judging the socket during either would report
    // a connection still being made as failed.
    testing_support::waitUntil([&] {
        return socket.state() != QAbstractSocket::ConnectingState &&
               socket.state() != QAbstractSocket::HostLookupState;
    });
    exchange.connected = socket.state() == QAbstractSocket::ConnectedState;
    if (!exchange.connected) {
        exchange.error = socket.error();
        return exchange;
    }
    socket.write(request);
    const auto closed = [&] { return socket.state() == QAbstractSocket::UnconnectedState; };
    // With `enough` at 0 the size is ignored, and the device's close or the end of `wait` finishes
    // the reading.
    testing_support::waitUntil([&] { return closed() || (enough > 0 && exchange.received.size() >= enough); },
                               wait);
    exchange.closedByDevice = closed();
    // Takes what is still buffered, so that the last bytes before a close are not lost.
    exchange.received += socket.readAll();
    return exchange;
}
