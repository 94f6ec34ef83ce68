/*
 * Emulates a miner running Braiins OS through three services: a root page over HTTP, the cgminer
 * API and an SSH command that removes the firmware. Each cgminer handler builds a JSON list from
 * the device record and fixed figures, and listReply() wraps it in the reply envelope. The family
 * object keeps no state of its own; what changes lives in the DeviceContext passed to each call.
 */
#include "families/family_table.h"
#include "protocols/cgminer_dialect.h"

namespace {

using namespace cgminer_dialect;

QString description(const DeviceRecord &device)
{
    return QStringLiteral("BOSminer+ %1").arg(device.firmware);
}

// The shared end of the cgminer handlers. The key names the list within the reply, so it has to be
// the one a client looks up for that command, such as "TEMPS" for temps.
QByteArray listReply(const DeviceRecord &device, int code, const QString &message, const char *key, Json list)
{
    return cgminerText(success(code, message, description(device), key, std::move(list)));
}

// Lists three boards numbered from 0. Each carries the model of the whole miner, as the record has
// no model per board.
QByteArray devDetails(const CgminerCommand &, DeviceContext &context)
{
    Json entries = Json::array();
    for (int board = 0; board < 3; ++board)
        entries.push_back(Json{{"DEVDETAILS", board},
                               {"Name", ""},
                               {"ID", board},
                               {"Driver", "bitmain"},
                               {"Kernel", ""},
                               {"Model", context.device.model.toStdString()}});
    return listReply(context.device, 69, QStringLiteral("Device Details"), "DEVDETAILS", entries);
}

// Rates in MH/s.
QByteArray summary(const CgminerCommand &, DeviceContext &context)
{
    // The same nominal rate as in stats(), in another unit: 95,000,000 MH/s here and 95,000 GH/s
    // there. Change both together, or the two commands contradict each other.
    const double rate = hashrate(context.device, 95'000'000);
    // The time windows are fixed multiples of the average, so they differ from it but keep the
    // same ratio in every reply.
    return listReply(context.device, 11, QStringLiteral("Summary"), "SUMMARY",
                     Json::array({Json{{"Accepted", 68},
                                       {"Elapsed", elapsedSeconds()},
                                       {"MHS 1m", rate * 1.01},
                                       {"MHS 5m", rate * 0.99},
                                       {"MHS 5s", rate * 1.02},
                                       {"MHS av", rate},
                                       {"Rejected", 2}}}));
}

QByteArray temps(const CgminerCommand &, DeviceContext &context)
{
    const double boards[][2] = {{55.6, 71.9}, {57.0, 73.4}, {54.1, 70.2}};
    Json entries = Json::array();
    // "ID" starts at 6 while "TEMP" counts from 0, so the rows carry the pairs 6 and 0, 7 and 1, 8
    // and 2. A client that matches boards by "ID" must not expect 0.
    int id = 6;
    for (const auto &[board, chip] : boards) {
        entries.push_back(Json{{"Board", board}, {"Chip", chip}, {"ID", id}, {"TEMP", id - 6}});
        ++id;
    }
    // The count in the message is plain text; it has to follow the number of rows in the table
    // above.
    return listReply(context.device, 201, QStringLiteral("3 Temp(s)"), "TEMPS", entries);
}

QByteArray fans(const CgminerCommand &, DeviceContext &context)
{
    Json entries = Json::array();
    const int speeds[] = {3000, 3100, 3060, 3120};
    // The loop bound, the speed table and the "4 Fan(s)" message below must agree.
    for (int fan = 0; fan < 4; ++fan)
        entries.push_back(Json{{"FAN", fan}, {"ID", fan}, {"RPM", speeds[fan]}, {"Speed", 60}});
    return listReply(context.device, 202, QStringLiteral("4 Fan(s)"), "FANS", entries);
}

QByteArray stats(const CgminerCommand &, DeviceContext &context)
{
    const double rate = hashrate(context.device, 95000);
    // Two entries in fixed order: the first names the firmware and model, the second holds the
    // figures.
    return listReply(
        context.device, 70, QStringLiteral("CGMiner stats"), "STATS",
        Json::array({Json{{"BOSminer", context.device.firmware.toStdString()},
                          {"Type", context.device.model.toStdString()}},
                     Json{{"Elapsed", elapsedSeconds()}, {"GHS av", rate}, {"GHS 5s", rate * 1.02}}}));
}

QByteArray pools(const CgminerCommand &, DeviceContext &context)
{
    const Json list = poolList(context.device);
    // Here the count comes from the list itself, so a device without pools reports "0 Pool(s)".
    return listReply(context.device, 7, QStringLiteral("%1 Pool(s)").arg(list.size()), "POOLS", list);
}

QByteArray config(const CgminerCommand &, DeviceContext &context)
{
    return listReply(context.device, 33, QStringLiteral("BOSminer config"), "CONFIG",
                     Json::array({Json{{"ASC Count", 3}, {"OS", "Braiins OS"}}}));
}

QByteArray tunerStatus(const CgminerCommand &, DeviceContext &context)
{
    const bool mining = context.device.mining;
    // The miner's figure includes what it draws besides the chains: 170.7 on top of 3080 while
    // mining, and 12.0 when the chains draw nothing.
    return listReply(context.device, 0, QStringLiteral("Tuner Status"), "TUNERSTATUS",
                     Json::array({Json{{"ApproximateChainPowerConsumption", mining ? 3080 : 0},
                                       {"ApproximateMinerPowerConsumption", mining ? 3250.7 : 12.0}}}));
}

// Braiins OS: the cgminer API for reads and commands, SSH for removing the firmware.
class Braiins final : public Family {
public:
    // Sets the services offered and the defaults of a new device; fields not named here keep their
    // own default values.
    Braiins()
        : Family(QStringLiteral("braiins"), {Service::http, Service::cgminer, Service::ssh},
                 {.model = "Antminer S19", .firmware = "2024-01-10-0-a0f2b4c3-23.12-plus", .login = "root"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &) const override
    {
        return rootPage(request, "<!DOCTYPE html><html><head><title>Braiins OS</title></head><body>"
                                 "<div id=\"app\">Braiins OS dashboard</div></body></html>");
    }

    // "bos uninstall" puts the stock firmware back.
    SshOutcome ssh(const QString &command, DeviceContext &context) const override
    {
        // Surrounding white space is ignored, but the rest must match exactly. Any other command
        // goes to the base class.
        if (command.trimmed() != QLatin1String("bos uninstall"))
            return Family::ssh(command, context);
        // The record is changed before the reply is returned, so the device is already on its
        // stock firmware when the client reads the output.
        restoreStockFirmware(context.device);
        return {.exitStatus = 0,
                .output = "Uninstalling Braiins OS, the device restarts on its stock firmware\n"};
    }

    QByteArray cgminer(const CgminerCommand &command, DeviceContext &context) const override
    {
        // Built once, at the first call, and shared by all devices. A new command needs a handler
        // with the same two parameters and a row here.
        static const Commands commands{
            {"devdetails", devDetails}, {"summary", summary},
            {"temps", temps},           {"fans", fans},
            {"stats", stats},           {"pools", pools},
            {"config", config},         {"tunerstatus", tunerStatus},
        };
        return answer(commands, command, context);
    }
};

} // namespace

const Family &braiinsFamily()
{
    // Created at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const Braiins family;
    return family;
}
