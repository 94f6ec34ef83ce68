#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSslConfiguration>
#include <QUrl>
#include <chrono>
#include <optional>
#include <stdexcept>

// One HTTPS exchange with a service of the maker (the version document, analytics), with the
// certificate checked, a deadline for the whole exchange and a bound on the reply's size.
// Each exchange uses a network access manager of its own, on the thread that runs it.
struct HttpsOptions {
    // Whom the exchange trusts; the system's authorities unless a test says otherwise.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    std::chrono::milliseconds timeout{30000};
    qint64 maxReplyBytes = 1 << 20;
};

class HttpsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "https://" + `hostAndPort` + `path`; absent when the host text is empty or is no plain host
// with an optional port.
std::optional<QUrl> httpsUrl(const QString &hostAndPort, const QString &path);

// GETs `url` and gives the reply's body; throws HttpsError for anything but a complete reply
// with a 2xx status within the limits.
QCoro::Task<QByteArray> httpsGet(QUrl url, HttpsOptions options = {});
// POSTs `body` with its content type; the reply is not read. Throws HttpsError when the
// exchange fails (any status counts as delivered).
QCoro::Task<void> httpsPost(QUrl url, QByteArray body, QByteArray contentType, HttpsOptions options = {});
