#include "app_services/https/https_exchange.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

namespace {

QNetworkRequest makeRequest(const QUrl &url, const HttpsOptions &options)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(options.ssl);
    request.setTransferTimeout(static_cast<int>(options.timeout.count()));
    // A redirect may not leave TLS.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

enum class ReplyUse { readBody, ignoreBody };

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

QCoro::Task<QByteArray> exchange(QUrl url, QByteArray method, QByteArray body, QByteArray contentType,
                                 HttpsOptions options, ReplyUse use)
{
    if (url.scheme() != QLatin1String("https"))
        throw HttpsError("only https addresses are used");
    // An oversized reply is aborted inside its own progress signal, and the abort resumes this
    // coroutine at once: were the manager and its reply (a child of it) deleted with this frame,
    // they would go while the reply is still in its signal. They go once the event loop is back.
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> manager(new QNetworkAccessManager);
    QNetworkRequest request = makeRequest(url, options);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *const reply = manager->sendCustomRequest(request, method, body);
    bool oversized = false;
    const auto progress =
        QObject::connect(reply, &QNetworkReply::downloadProgress, [&](qint64 received, qint64 total) {
            if (received > options.maxReplyBytes || total > options.maxReplyBytes) {
                oversized = true;
                reply->abort();
            }
        });
    co_await reply;
    QObject::disconnect(progress);
    if (oversized)
        throw HttpsError("the reply is larger than " + std::to_string(options.maxReplyBytes) + " bytes");
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status the exchange itself failed (no connection, TLS, deadline).
    if (!status.isValid())
        throw HttpsError(reply->errorString().toStdString());
    if (use == ReplyUse::ignoreBody)
        co_return QByteArray();
    if (status.toInt() < 200 || status.toInt() > 299 || reply->error() != QNetworkReply::NoError)
        throw HttpsError("status " + std::to_string(status.toInt()));
    co_return reply->readAll();
}

} // namespace

std::optional<QUrl> httpsUrl(const QString &hostAndPort, const QString &path)
{
    if (hostAndPort.trimmed().isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(hostAndPort.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    url.setPath(path);
    return url.isValid() ? std::optional(url) : std::nullopt;
}

QCoro::Task<QByteArray> httpsGet(QUrl url, HttpsOptions options)
{
    co_return co_await exchange(std::move(url), "GET", {}, {}, std::move(options), ReplyUse::readBody);
}

QCoro::Task<void> httpsPost(QUrl url, QByteArray body, QByteArray contentType, HttpsOptions options)
{
    co_await exchange(std::move(url), "POST", std::move(body), std::move(contentType), std::move(options),
                      ReplyUse::ignoreBody);
}
