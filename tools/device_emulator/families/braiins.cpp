#include "families/family_table.h"

namespace {

// Braiins OS: the cgminer API for reads and commands, SSH for removing the firmware.
class Braiins final : public Family {
public:
    Braiins()
        : Family(QStringLiteral("braiins"), {Service::http, Service::cgminer, Service::ssh},
                 {.model = "Antminer S19", .firmware = "2024-01-10-0-a0f2b4c3-23.12-plus", .login = "root"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &) const override
    {
        return rootPage(request, "<!DOCTYPE html><html><head><title>Braiins OS</title></head><body>"
                                 "<div id=\"app\">Braiins OS dashboard</div></body></html>");
    }
};

} // namespace

const Family &braiinsFamily()
{
    static const Braiins family;
    return family;
}
