/*
 * Plays a WhatsMiner with stock firmware, on plain HTTP, HTTPS and the cgminer API. Plain HTTP
 * only redirects to the HTTPS address, where paths under /cgi-bin/luci go on to whatsminerLuci and
 * the rest to rootPage. API commands go through a handler table, and two of the handlers alter the
 * finished JSON text to reproduce the firmware's malformed output. The webRefused quirk acts on
 * both sides: it blocks the LuCI pages and selects a shorter command table.
 */
#include "families/family_table.h"
#include "families/micro_bt_luci.h"
#include "protocols/cgminer_dialect.h"

namespace {

using namespace cgminer_dialect;

const QString apiDescription = QStringLiteral("cgminer 4.9.2");

// One entry per hash board and per pool, no summary of them.
QByteArray stats(const CgminerCommand &, DeviceContext &context)
{
    // The entry is built before it is appended, so entries.size() is still its own index: SM0 gets
    // 0 and POOL1 gets 4. The pool entries carry the temperature field as well.
    Json entries = Json::array();
    for (const char *id : {"SM0", "SM1", "SM2", "POOL0", "POOL1"})
        entries.push_back(Json{{"STATS", entries.size()},
                               {"ID", id},
                               {"Elapsed", elapsedSeconds()},
                               {"Calls", 0},
                               {"temp_now_max", context.device.mining ? 75.0 : 30.0}});
    return cgminerText(success(70, QStringLiteral("CGMiner stats"), apiDescription, "STATS", entries));
}

// Rates in MH/s, the chip temperatures, and the firmware version in single quotes escaped as
// no JSON allows (\').
QByteArray summary(const CgminerCommand &, DeviceContext &context)
{
    const DeviceRecord &device = context.device;
    // The nominal rate is in MH/s here, so 100'000'000 stands for 100 TH/s.
    const double rate = hashrate(device, 100'000'000);
    QByteArray text =
        cgminerText(success(11, QStringLiteral("Summary"), apiDescription, "SUMMARY",
                            Json::array({Json{{"Elapsed", elapsedSeconds()},
                                              {"MHS av", rate},
                                              {"MHS 5s", rate * 1.02},
                                              {"MHS 1m", rate * 1.01},
                                              {"MHS 5m", rate * 0.99},
                                              {"Power", device.mining ? 3380 : 0},
                                              {"Firmware Version", "@" + device.firmware.toStdString() + "@"},
                                              {"Chip Temp Min", 65.0},
                                              {"Chip Temp Max", 87.7},
                                              {"Chip Temp Avg", 79.3}}})));
    // The @ signs mark where the escaped quotes go, because the JSON writer would escape a
    // backslash put in the value itself. "@20220527.22.REL@" becomes "\'20220527.22.REL\'". The
    // replacement runs over the whole reply, so no other string in it may begin or end with @.
    text.replace("\"@", "\"\\'").replace("@\"", "\\'\"");
    return text;
}

// A stray comma after the list's opening bracket.
QByteArray pools(const CgminerCommand &, DeviceContext &context)
{
    const Json list = poolList(context.device);
    QByteArray text =
        cgminerText(success(7, QStringLiteral("%1 Pool(s)").arg(list.size()), apiDescription, "POOLS", list));
    // The pattern needs an object directly after the bracket, so an empty pool list is sent
    // unchanged and stays valid JSON.
    return text.replace("\"POOLS\":[{", "\"POOLS\":[,{");
}

// The boards by the firmware's own model code.
QByteArray devDetails(const CgminerCommand &, DeviceContext &context)
{
    // "WhatsMiner M30S+" becomes "M30S+". The copy matters because remove edits in place and would
    // otherwise change the model in the device record.
    const std::string model =
        QString(context.device.model).remove(QStringLiteral("WhatsMiner ")).toStdString();
    Json entries = Json::array();
    for (int board = 0; board < 3; ++board)
        entries.push_back(Json{{"DEVDETAILS", board},
                               {"Name", "SM"},
                               {"ID", board},
                               {"Driver", "bitmicro"},
                               {"Kernel", ""},
                               {"Model", model}});
    return cgminerText(success(69, QStringLiteral("Device Details"), apiDescription, "DEVDETAILS", entries));
}

// WhatsMiner stock firmware: the LuCI web interface over HTTPS (plain HTTP only redirects there)
// and the cgminer API.
class Whatsminer final : public Family {
public:
    // The default firmware begins with a date after 2020, so the LuCI pages take their btminer
    // form unless the record holds an older version.
    Whatsminer()
        : Family(QStringLiteral("microBt"), {Service::http, Service::https, Service::cgminer},
                 {.model = "WhatsMiner M30S+",
                  .firmware = "20220527.22.REL",
                  .login = "admin",
                  .password = "flint"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &context) const override
    {
        // Status 307 makes the client repeat the same method and body at the new address, so a
        // posted form survives the redirect.
        if (context.service == Service::http)
            return HttpResponse::redirect(307, secureUrl(context) + request.path);
        if (request.path.startsWith("/cgi-bin/luci")) {
            // Tested before whatsminerLuci is called, so such a device never reaches the login and
            // no web session can start.
            if (context.device.has(Quirk::webRefused))
                return HttpResponse::html(403, loginPage);
            return whatsminerLuci(request, context);
        }
        return rootPage(request, loginPage);
    }

    // A build whose web interface refuses also refuses the statistics and device details.
    QByteArray cgminer(const CgminerCommand &command, DeviceContext &context) const override
    {
        // Both tables are built once and shared by the devices of this family; the quirk is looked
        // up for each command, so it can differ from device to device.
        static const Commands commands{
            {"stats", stats}, {"summary", summary}, {"pools", pools}, {"devdetails", devDetails}};
        static const Commands refusing{{"summary", summary}, {"pools", pools}};
        return answer(context.device.has(Quirk::webRefused) ? refusing : commands, command, context);
    }

private:
    static constexpr const char *loginPage =
        "<!DOCTYPE html><html><head><title>WhatsMiner - LuCI</title></head><body>"
        "<form method=\"post\" action=\"/cgi-bin/luci/\">"
        "<input name=\"luci_username\"><input type=\"password\" name=\"luci_password\">"
        "<input type=\"submit\" value=\"Login\"></form></body></html>";

    // Leaves the port out when it is 443, the HTTPS default, and otherwise appends it, as in
    // ":8443". The result has no trailing slash because the request path that follows brings its
    // own.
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

const Family &microBtFamily()
{
    static const Whatsminer family;
    return family;
}
