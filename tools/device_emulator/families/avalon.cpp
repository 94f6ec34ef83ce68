/*
 * Emulates an Avalon miner that offers HTTP alone: every request goes to rootPage() with one fixed
 * login form, and the device record is never consulted.
 */
#include "families/family_table.h"

namespace {

// Avalon stock firmware: CGI pages with JSONP replies and form posts, behind a login page.
class Avalon final : public Family {
public:
    Avalon()
        : Family(QStringLiteral("avalon"), {Service::http},
                 {.model = "Avalon 1246",
                  .firmware = "21042001_4ec6bb0_61407fa",
                  .login = "root",
                  .password = "root"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &) const override
    {
        return rootPage(request, "<!DOCTYPE html><html><head><title>Avalon Device</title></head><body>"
                                 "<form method=\"post\" action=\"login.cgi\">"
                                 "<input name=\"username\"><input type=\"password\" name=\"passwd\">"
                                 "<input type=\"submit\" value=\"Login\"></form></body></html>");
    }
};

} // namespace

const Family &avalonFamily()
{
    // Built on the first call and kept until the program ends, so records can point to it.
    static const Avalon family;
    return family;
}
