#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <chrono>

// Plain Qt clients that talk to emulated devices the way the engine's clients will.

struct HttpAnswer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
};

// GET with redirects off and every certificate accepted, as the discovery probe sends it.
HttpAnswer httpGet(const QString &url, std::chrono::milliseconds timeout = std::chrono::seconds(10));

struct TcpExchange {
    bool connected = false;
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
    QByteArray received;
    bool closedByDevice = false;                   // the device ended the connection within the wait
    std::chrono::milliseconds firstBytesAfter{-1}; // from connecting to the first bytes received
};

// Connects, sends `request` and reads until the device closes or `wait` passes, or, when
// `enough` is given, until that many bytes have come.
TcpExchange tcpExchange(const QString &address, quint16 port, const QByteArray &request,
                        std::chrono::milliseconds wait = std::chrono::seconds(10), qsizetype enough = 0);
