/*
 * Supplies the answers of a family that overrides nothing, which know no cgminer or shell command,
 * and the shared root page helper.
 */
#include "families/family.h"

Family::Family(QString name, QList<Service> services, DeviceDefaults defaults)
    : _name(std::move(name)), _services(std::move(services)), _defaults(std::move(defaults))
{ }

QByteArray Family::cgminer(const CgminerCommand &, DeviceContext &) const
{
    return cgminerText(cgminerInvalidCommand());
}

SshOutcome Family::ssh(const QString &command, DeviceContext &) const
{
    // "foo -v" gives "sh: foo: not found"; 127 is the status shells use for an unknown command.
    return {.exitStatus = 127,
            .errorOutput = "sh: " + command.section(u' ', 0, 0).toUtf8() + ": not found\n"};
}

HttpResponse Family::rootPage(const HttpRequest &request, const QByteArray &page)
{
    if (request.method == "GET" && request.path == "/")
        return HttpResponse::html(200, page);
    return HttpResponse::notFound();
}
