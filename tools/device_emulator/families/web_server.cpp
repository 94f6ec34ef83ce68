#include "families/family_table.h"

namespace {

// A plain web server that is no miner: it answers, but nothing on its page names a family.
class WebServer final : public Family {
public:
    WebServer() : Family(QStringLiteral("web-server"), {Service::http}, {}) { }

    HttpResponse http(const HttpRequest &request, DeviceContext &) const override
    {
        return rootPage(request, "<!DOCTYPE html><html><head><title>Welcome</title></head><body>"
                                 "<h1>It works!</h1></body></html>");
    }
};

} // namespace

const Family &webServerFamily()
{
    static const WebServer family;
    return family;
}
