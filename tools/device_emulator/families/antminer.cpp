#include "families/family_table.h"

#include <QRandomGenerator>

namespace {

// Antminer stock firmware: CGI scripts behind HTTP digest authentication, the cgminer API, and
// SSH on the control board.
class Antminer final : public Family {
public:
    Antminer()
        : Family(QStringLiteral("antminer"), {Service::http, Service::cgminer, Service::ssh},
                 {.model = "Antminer S19j Pro",
                  .firmware = "Thu Apr 13 10:38:39 CST 2023",
                  .login = "root",
                  .password = "root"})
    { }

    HttpResponse http(const HttpRequest &, DeviceContext &) const override
    {
        // Every page, the root page included, asks for a digest login first.
        return HttpResponse::html(401, "<html><body><h1>401 Unauthorized</h1></body></html>")
            .withHeader("WWW-Authenticate", "Digest realm=\"antMiner Configuration\", nonce=\"" + newNonce() +
                                                "\", qop=\"auth\"");
    }

private:
    static QByteArray newNonce()
    {
        QByteArray nonce(16, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(nonce.data()), nonce.size() / 4);
        return nonce.toHex();
    }
};

} // namespace

const Family &antminerFamily()
{
    static const Antminer family;
    return family;
}
