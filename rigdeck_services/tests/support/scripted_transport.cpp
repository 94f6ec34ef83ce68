/*
 * Answers HTTP requests from a map of path to reply and records each one. Clients share ownership
 * of the transport, and their requests arrive in fetch(), possibly on other threads, so one mutex
 * guards both the script and the record.
 */
#include "scripted_transport.h"

#include "exceptions/http_client_error.h"

#include <QMutexLocker>

namespace testing_support {

std::shared_ptr<ScriptedTransport> ScriptedTransport::create(Script script)
{
    return std::make_shared<ScriptedTransport>(std::move(script));
}

void ScriptedTransport::setReply(const QString &path, std::optional<Reply> reply)
{
    const QMutexLocker lock(&_mutex);
    if (reply)
        _script[path] = std::move(*reply);
    else
        _script.erase(path);
}

std::vector<ScriptedTransport::Sent> ScriptedTransport::sent() const
{
    const QMutexLocker lock(&_mutex);
    return _sent;
}

QStringList ScriptedTransport::sentPaths() const
{
    QStringList paths;
    // sent() takes the lock and returns a copy; locking here as well would deadlock, as the mutex
    // is not recursive.
    for (const Sent &request : sent())
        paths << request.path;
    return paths;
}

HttpClient ScriptedTransport::client(const QString &baseUrl) const
{
    return HttpClient({.baseUrl = baseUrl, .transport = shared_from_this()});
}

QCoro::Task<HttpResponse> ScriptedTransport::fetch(HttpClient, HttpRequest request) const
{
    std::optional<Reply> reply;
    {
        // The request is recorded before the lookup, so refused ones show up in sent() too. The
        // reply is copied out, so a later setReply() cannot change it once the lock is gone.
        const QMutexLocker lock(&_mutex);
        const QByteArray *body = std::get_if<QByteArray>(&request.body);
        _sent.push_back({request.method, request.path, body ? *body : QByteArray(), request.headers});
        if (const auto found = _script.find(request.path); found != _script.end())
            reply = found->second;
    }
    if (!reply)
        throw HttpClientError(std::nullopt, QStringLiteral("Connection refused"));
    co_return HttpResponse{
        .statusCode = reply->status, .statusMessage = {}, .headers = reply->headers, .body = reply->body};
}

} // namespace testing_support
