#include "families/family_table.h"

namespace {

// LuxOS: read and commanded through the cgminer API alone; its web page names the firmware.
class Luxos final : public Family {
public:
    Luxos()
        : Family(QStringLiteral("luxos"), {Service::http, Service::cgminer},
                 {.model = "Antminer S19 XP",
                  .firmware = "2024.3.1.151046",
                  .login = "root",
                  .password = "root"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &) const override
    {
        return rootPage(request, "<!DOCTYPE html><html><head><title>LuxOS</title></head><body>"
                                 "<div id=\"app\">LuxOS by Luxor Technology</div></body></html>");
    }
};

} // namespace

const Family &luxosFamily()
{
    static const Luxos family;
    return family;
}
