/*
 * Answers a WhatsMiner's web requests according to the port they arrive on: the plain one sends
 * the client on to the HTTPS port of the same device, the other serves a fixed login page through
 * rootPage. The object holds no state per device, so everything that differs between devices comes
 * from the DeviceContext.
 */
#include "families/family_table.h"

namespace {

// WhatsMiner stock firmware: the LuCI web interface over HTTPS (plain HTTP only redirects there)
// and the cgminer API.
class Whatsminer final : public Family {
public:
    Whatsminer()
        : Family(QStringLiteral("whatsminer"), {Service::http, Service::https, Service::cgminer},
                 {.model = "WhatsMiner M30S+",
                  .firmware = "20220527.22.REL",
                  .login = "admin",
                  .password = "admin"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &context) const override
    {
        // Status 307 makes the client repeat the request with its method and body unchanged, so a
        // POST stays a POST.
        if (context.service == Service::http)
            return HttpResponse::redirect(307, secureUrl(context) + request.path);
        return rootPage(request, loginPage);
    }

private:
    static constexpr const char *loginPage =
        "<!DOCTYPE html><html><head><title>WhatsMiner - LuCI</title></head><body>"
        "<form method=\"post\" action=\"/cgi-bin/luci/\">"
        "<input name=\"luci_username\"><input type=\"password\" name=\"luci_password\">"
        "<input type=\"submit\" value=\"Login\"></form></body></html>";

    static QByteArray secureUrl(const DeviceContext &context)
    {
        const quint16 port = context.ports.port(Service::https);
        QByteArray url = "https://" + context.device.address.toString().toLatin1();
        if (port != 443)
            url += ':' + QByteArray::number(port);
        return url;
    }
};

} // namespace

const Family &whatsminerFamily()
{
    static const Whatsminer family;
    return family;
}
