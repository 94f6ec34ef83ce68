#pragma once

// A loopback HTTPS server whose certificate only the test trusts, and the options that make
// the services under test trust it.

#include "app_services/https/https_exchange.h"
#include "test_http_server.h"

#include <QFile>
#include <QSslCertificate>
#include <QUrl>

namespace testing_support {

inline HttpsOptions trustingTestServer()
{
    QFile file(QStringLiteral(RIGDECK_TEST_DATA_DIR "/test_device_cert.pem"));
    file.open(QIODevice::ReadOnly);
    HttpsOptions options;
    options.ssl.setCaCertificates({QSslCertificate(file.readAll())});
    options.timeout = std::chrono::seconds(5);
    return options;
}

inline QString hostOf(const TestHttpServer &server)
{
    const QUrl url(server.baseUrl());
    return url.host() + QLatin1Char(':') + QString::number(url.port());
}

inline TestHttpServer::Reply jsonReply(const QByteArray &body)
{
    return {TestHttpServer::response(200, "OK", {{"Content-Type", "application/json"}}, body)};
}

} // namespace testing_support
