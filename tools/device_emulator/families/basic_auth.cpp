#include "families/family_table.h"

namespace {

// A device of no known family behind HTTP basic authentication (a router, a camera, a miner of
// another vendor): discovery must leave it alone.
class BasicAuthDevice final : public Family {
public:
    BasicAuthDevice()
        : Family(QStringLiteral("basic-auth"), {Service::http}, {.login = "admin", .password = "admin"})
    { }

    HttpResponse http(const HttpRequest &, DeviceContext &) const override
    {
        return HttpResponse::html(401, "<html><body><h1>401 Unauthorized</h1></body></html>")
            .withHeader("WWW-Authenticate", "Basic realm=\"Device Configuration\"");
    }
};

} // namespace

const Family &basicAuthFamily()
{
    static const BasicAuthDevice family;
    return family;
}
