#include "families/family_table.h"

namespace {

// Auradine: an HTTP JSON interface behind a token login, the cgminer API while locked, and a
// single-page web application at the root.
class Auradine final : public Family {
public:
    Auradine()
        : Family(QStringLiteral("auradine"), {Service::http, Service::cgminer},
                 {.model = "AT2880", .firmware = "2024.04.0", .login = "admin", .password = "admin"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &) const override
    {
        return rootPage(request, "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                                 "<meta name=\"description\" content=\"Built with React\">"
                                 "<title>Miner UI</title></head><body>"
                                 "<noscript>You need to enable JavaScript to run this app.</noscript>"
                                 "<div id=\"root\"></div><script src=\"/static/js/main.js\"></script>"
                                 "</body></html>");
    }
};

} // namespace

const Family &auradineFamily()
{
    static const Auradine family;
    return family;
}
