/*
 * Builds the TLS configuration of the HTTPS ports from a certificate and key stored as Qt
 * resources; one that cannot be opened raises std::runtime_error.
 */
#include "device_certificate.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <stdexcept>

namespace {

QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing resource " + path.toStdString());
    return file.readAll();
}

} // namespace

QSslConfiguration deviceTlsConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(readResource(QStringLiteral(":/tls/device.crt"))));
    // QSslKey has to be told the algorithm: a resource holding anything but an EC key would give a
    // null key.
    configuration.setPrivateKey(QSslKey(readResource(QStringLiteral(":/tls/device.key")), QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}
