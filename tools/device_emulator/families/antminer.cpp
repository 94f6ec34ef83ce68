#include "families/antminer_web.h"
#include "families/family_table.h"

namespace {

// Antminer stock firmware: CGI scripts behind HTTP digest authentication (AntminerWeb), the
// cgminer API, and SSH on the control board.
class Antminer final : public Family {
public:
    Antminer()
        : Family(QStringLiteral("antminer"), {Service::http, Service::cgminer, Service::ssh},
                 {.model = "Antminer S19j Pro",
                  .firmware = "Thu Apr 13 10:38:39 CST 2023",
                  .login = "root",
                  .password = "kelp"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &context) const override
    {
        return _web.answer(request, context.device);
    }

private:
    AntminerWeb _web;
};

} // namespace

const Family &antminerFamily()
{
    static const Antminer family;
    return family;
}
