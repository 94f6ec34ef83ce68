#pragma once

#include "device_api/http_client/http_client.h"
#include "device_api/http_client/http_transport.h"

#include <QMutex>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace testing_support {

// A transport that answers from a script instead of the network: each request's path (the
// command, for the cgminer API) is looked up and answered with its scripted reply, most often
// a reply file beside the test ({.body = fixtureBytes("replies/stats.json")}). Given to a client through its transport option, it lets a
// device API or a whole repository read recorded device replies. A path without a reply fails
// as a refused connection does. It records every request, from any thread (the worker pool
// sends them).
class ScriptedTransport : public HttpTransport, public std::enable_shared_from_this<ScriptedTransport> {
public:
    struct Reply {
        QByteArray body;
        int status = 200;
        HttpHeaders headers;
    };
    // Path (or command) -> reply.
    using Script = std::map<QString, Reply>;
    struct Sent {
        HttpMethod method;
        QString path;
        QByteArray body;
        HttpHeaders headers;
    };

    // Always held by a shared_ptr, which its clients share.
    static std::shared_ptr<ScriptedTransport> create(Script script = {});
    explicit ScriptedTransport(Script script) : _script(std::move(script)) { }

    // Answers `path` with `reply` from now on; an empty optional makes it fail again.
    void setReply(const QString &path, std::optional<Reply> reply);
    // The requests sent so far, in order.
    std::vector<Sent> sent() const;
    // The paths sent so far, in order.
    QStringList sentPaths() const;

    // A client of `baseUrl` that sends through this transport.
    HttpClient client(const QString &baseUrl = QStringLiteral("http://10.0.0.1")) const;

    QCoro::Task<HttpResponse> fetch(HttpClient client, HttpRequest request) const override;

private:
    mutable QMutex _mutex;
    Script _script;
    mutable std::vector<Sent> _sent;
};

} // namespace testing_support
