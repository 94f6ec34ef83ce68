#include "families/family_table.h"

namespace {

// Kelvo firmware: a JSON REST interface under /api/v1; its web page names the firmware.
class Kelvo final : public Family {
public:
    Kelvo()
        : Family(QStringLiteral("kelvo"), {Service::http},
                 {.model = "Antminer S21", .firmware = "1.4.0", .login = "admin", .password = "admin"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &) const override
    {
        return rootPage(request, "<!DOCTYPE html><html><head><title>PelmoraOS</title></head><body>"
                                 "<div id=\"app\"></div><script src=\"/assets/index.js\"></script>"
                                 "</body></html>");
    }
};

} // namespace

const Family &kelvoFamily()
{
    static const Kelvo family;
    return family;
}
