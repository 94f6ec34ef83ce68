#pragma once

#include <QString>

class QTcpSocket;

// Connects `socket` to a device: straight to the address, with no proxy looked up (Qt asks the
// system's proxy settings on every connect otherwise), and through TLS when `tls` is set (then
// `socket` is a QSslSocket).
void connectDirectly(QTcpSocket &socket, const QString &host, quint16 port, bool tls = false);
