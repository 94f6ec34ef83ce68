/*
 * Plays a miner running LuxOS, with one fixed web page that names the firmware and a table of
 * cgminer API commands answered from the device record. A command enters through the cgminer
 * override, which passes it with the table to answer; the handlers build a JSON list and mostly
 * wrap it with listReply. Most handlers only read the record, while logon and uninstall change it.
 * These two and session share the record's sessionId, so a client has to log on first and then
 * send the id it got back as the parameter of the uninstall command.
 */
#include "families/family_table.h"
#include "protocols/cgminer_dialect.h"

#include <QRandomGenerator>

namespace {

using namespace cgminer_dialect;

// The suffix is fixed and only the firmware part varies, so firmware 2024.3.1.151046 gives
// "LUXminer 2024.3.1.151046-57b389c7". The version handler cuts this text at its first space, so
// the name before the version has to stay a single word.
QString description(const DeviceRecord &device)
{
    return QStringLiteral("LUXminer %1-57b389c7").arg(device.firmware);
}

// Shared ending of the successful list replies: key names the JSON member that holds the list, and
// code is the cgminer message number for the command. The list is taken by value so that it can be
// moved into the reply.
QByteArray listReply(const DeviceRecord &device, int code, const QString &message, const char *key, Json list)
{
    return cgminerText(success(code, message, description(device), key, std::move(list)));
}

QByteArray version(const CgminerCommand &, DeviceContext &context)
{
    const DeviceRecord &device = context.device;
    // Section 1 onward, split at spaces, drops the leading "LUXminer" and leaves
    // "2024.3.1.151046-57b389c7", while Miner carries the bare firmware version without the
    // suffix.
    return listReply(device, 22, QStringLiteral("LUXminer versions"), "VERSION",
                     Json::array({Json{{"API", "3.7"},
                                       {"CompileTime", "Tue Apr  8 22:05:35 UTC 2025"},
                                       {"LUXminer", description(device).section(u' ', 1).toStdString()},
                                       {"Miner", device.firmware.toStdString()},
                                       {"Type", device.model.toStdString()}}}));
}

QByteArray config(const CgminerCommand &, DeviceContext &context)
{
    const DeviceRecord &device = context.device;
    // The host name takes what follows the second dot of the address and turns the remaining dot
    // into a dash, so a device at a.b.c.d is called luxos-c-d.
    return listReply(
        device, 33, QStringLiteral("LUXminer config"), "CONFIG",
        Json::array(
            {Json{{"Hostname",
                   "luxos-" + device.address.toString().section(u'.', 2).replace(u'.', u'-').toStdString()},
                  {"MACAddr", macAddress(device).toStdString()},
                  {"Model", device.model.toStdString()},
                  {"OS", "LuxOS"},
                  {"Pool Count", device.pools.size()}}}));
}

QByteArray summary(const CgminerCommand &, DeviceContext &context)
{
    // The nominal rate is in GH/s, so 110000 stands for 110 TH/s. The time windows are fixed
    // factors of one value: a rate of 110000 gives 107800 for 5s, 111100 for 1m and 112200 for 5m.
    const double rate = hashrate(context.device, 110000);
    return listReply(context.device, 11, QStringLiteral("Summary"), "SUMMARY",
                     Json::array({Json{{"Elapsed", elapsedSeconds()},
                                       {"GHS 1m", rate * 1.01},
                                       {"GHS 5m", rate * 1.02},
                                       {"GHS 5s", rate * 0.98},
                                       {"GHS av", rate},
                                       {"Accepted", 1483},
                                       {"Rejected", 1}}}));
}

// The board sensors by their place; the firmware writes no "Board" or "Chip" values here.
QByteArray temps(const CgminerCommand &, DeviceContext &context)
{
    // The loop bound and the "3 Temp(s)" message are separate constants, so a change in the number
    // of boards has to be made in both.
    Json entries = Json::array();
    for (int board = 0; board < 3; ++board)
        entries.push_back(Json{{"BottomLeft", 47.0},
                               {"BottomRight", 34.0},
                               {"ID", board},
                               {"TEMP", board},
                               {"TopLeft", 47.0},
                               {"TopRight", 34.0}});
    return listReply(context.device, 201, QStringLiteral("3 Temp(s)"), "TEMPS", entries);
}

QByteArray power(const CgminerCommand &, DeviceContext &context)
{
    // The draw follows the mining flag alone: 3250 W while mining and 120 W when stopped, so a
    // stopped device still reports some consumption.
    return listReply(context.device, 311, QStringLiteral("Power usage"), "POWER",
                     Json::array({Json{{"PSU", false}, {"Watts", context.device.mining ? 3250 : 120}}}));
}

QByteArray stats(const CgminerCommand &, DeviceContext &context)
{
    const DeviceRecord &device = context.device;
    // Uses the same nominal rate as summary, so that the two commands describe the same machine.
    const double rate = hashrate(device, 110000);
    // The list has two entries: the first identifies the miner and the second holds the readings.
    // The temperatures are given twice and have to agree: temp2_1 is 66.0, the highest part of
    // temp_chip1 "66-52-52-66", and temp1 is 58.0, the highest part of temp_pcb1. Likewise fan_num
    // has to match the number of fan entries.
    return listReply(device, 70, QStringLiteral("CGMiner stats"), "STATS",
                     Json::array({Json{{"CompileTime", "Tue Apr  8 22:05:35 UTC 2025"},
                                       {"Miner", device.firmware.toStdString()},
                                       {"Type", device.model.toStdString()}},
                                  Json{{"Elapsed", elapsedSeconds()},
                                       {"GHS 5s", rate * 0.98},
                                       {"GHS av", rate},
                                       {"ID", "BTM_SOC0"},
                                       {"fan1", 4320},
                                       {"fan2", 4320},
                                       {"fan3", 4560},
                                       {"fan4", 4560},
                                       {"fan_num", 4},
                                       {"temp1", 58.0},
                                       {"temp2", 59.0},
                                       {"temp3", 57.0},
                                       {"temp2_1", 66.0},
                                       {"temp2_2", 68.0},
                                       {"temp2_3", 65.0},
                                       {"temp_chip1", "66-52-52-66"},
                                       {"temp_chip2", "68-53-53-68"},
                                       {"temp_chip3", "65-51-51-65"},
                                       {"temp_pcb1", "58-44-44-58"},
                                       {"temp_pcb2", "59-45-45-59"},
                                       {"temp_pcb3", "57-43-43-57"}}}));
}

QByteArray pools(const CgminerCommand &, DeviceContext &context)
{
    // The count in the message is taken from the list itself, so the two cannot disagree, even for
    // an empty list.
    const Json list = poolList(context.device);
    return listReply(context.device, 7, QStringLiteral("%1 Pool(s)").arg(list.size()), "POOLS", list);
}

// The session open on the device, "" when none is.
QByteArray session(const CgminerCommand &, DeviceContext &context)
{
    // Only reports the id and never opens a session. It shares code 305 with logon, so a client
    // tells the two replies apart by the message text.
    return listReply(context.device, 305, QStringLiteral("Session"), "SESSION",
                     Json::array({Json{{"SessionID", context.device.sessionId.toStdString()}}}));
}

// One session at a time: a new one only when none is open.
QByteArray logon(const CgminerCommand &, DeviceContext &context)
{
    DeviceRecord &device = context.device;
    // An open session is refused with 304 and its id is left as it was, so a second logon cannot
    // push out the first client.
    if (!device.sessionId.isEmpty())
        return cgminerText(
            error(304, QStringLiteral("Another session is already active"), description(device)));
    // A random 64-bit number in base 36 has up to 13 digits, of which the first 8 are kept. Even
    // zero is written as "0", so the id is never empty and cannot be mistaken for no session.
    device.sessionId = QString::number(QRandomGenerator::global()->generate64(), 36).left(8);
    return listReply(device, 305, QStringLiteral("Session created"), "SESSION",
                     Json::array({Json{{"SessionID", device.sessionId.toStdString()}}}));
}

QByteArray uninstall(const CgminerCommand &command, DeviceContext &context)
{
    DeviceRecord &device = context.device;
    // The test for an empty id has to stay: with no session open, a command without a parameter
    // would otherwise compare equal to the empty sessionId and be accepted.
    if (device.sessionId.isEmpty() || command.parameter != device.sessionId)
        return cgminerText(error(312, QStringLiteral("Invalid session id"), description(device)));
    // The reply is finished before the record goes over to the stock firmware, so the client still
    // gets its answer from LuxOS.
    const Json reply = cgminerStatusReply("S", 313, QStringLiteral("Uninstalling LuxOS"));
    restoreStockFirmware(device);
    return cgminerText(reply);
}

// LuxOS: read and commanded through the cgminer API alone; its web page names the firmware.
class Luxos final : public Family {
public:
    Luxos()
        : Family(QStringLiteral("luxor"), {Service::http, Service::cgminer},
                 {.model = "Antminer S19 XP",
                  .firmware = "2024.3.1.151046",
                  .login = "root",
                  .password = "root"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &) const override
    {
        // The device context is not used, so the page is the same whatever the model, firmware
        // version or mining state.
        return rootPage(request, "<!DOCTYPE html><html><head><title>LuxOS</title></head><body>"
                                 "<div id=\"app\">LuxOS by Luxor Technology</div></body></html>");
    }

    QByteArray cgminer(const CgminerCommand &command, DeviceContext &context) const override
    {
        // Maps each command name to its handler, built once on the first call. A new command needs
        // a handler with the same signature and an entry here.
        static const Commands commands{
            {"version", version}, {"config", config},
            {"summary", summary}, {"temps", temps},
            {"power", power},     {"stats", stats},
            {"pools", pools},     {"session", session},
            {"logon", logon},     {"uninstallluxos", uninstall},
        };
        return answer(commands, command, context);
    }
};

} // namespace

const Family &luxorFamily()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The unnamed namespace around Luxos lets luxos.cpp define a class of the same name
    // without a clash between the two.
    static const Luxos family;
    return family;
}
