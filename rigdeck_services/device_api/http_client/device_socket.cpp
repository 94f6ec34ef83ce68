/*
 * Starts a connection without a proxy, plain or TLS, and returns at once; the socket reports the
 * outcome later.
 */
#include "device_api/http_client/device_socket.h"

#include <QNetworkProxy>
#include <QSslSocket>

void connectDirectly(QTcpSocket &socket, const QString &host, quint16 port, bool tls)
{
    socket.setProxy(QNetworkProxy::NoProxy);
    if (tls)
        static_cast<QSslSocket &>(socket).connectToHostEncrypted(host, port);
    else
        socket.connectToHost(host, port);
}
