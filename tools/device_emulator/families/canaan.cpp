/*
 * Emulates an Avalon miner on its web port and its cgminer port. Requests on both ports, apart
 * from the root page, take the lock of one DeviceStates object, look up the AvalonState of the
 * device's address and build their replies from it and the shared DeviceRecord. The same reply
 * builders serve the cgminer commands and the web log page, so both show the same figures. On the
 * web side a login must come first: it stores a session value that later requests bring back as a
 * cookie, and only then can the configuration, log and reboot pages be reached.
 */
#include "families/device_states.h"
#include "families/family_table.h"
#include "protocols/cgminer_dialect.h"
#include "protocols/web_forms.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

using namespace cgminer_dialect;

const QString apiDescription = QStringLiteral("cgminer 4.11.1");

// What an Avalon keeps besides the shared device record.
struct AvalonState {
    // A login adds an entry; a reboot through the web page leaves them, as it only resets
    // minerStartedMs.
    QSet<QByteArray> sessions; // cookie values of logged-in browsers
    // Kept as text because the configuration form's value is stored as sent and goes unchanged
    // into WORKMODE[...] and the "mode" member.
    QString mode = QStringLiteral("1");
    qint64 minerStartedMs = 0;
};

AvalonState initialState()
{
    // 7'384'000 ms are 7384 s, so a device first touched now reports a miner that has run for 2 h
    // 3 min 4 s.
    return {.minerStartedMs = QDateTime::currentMSecsSinceEpoch() - 7'384'000};
}

// Const although its contents change: the mutex and the hash inside DeviceStates are mutable.
// States are keyed by address, so two records with the same address share one. Take lock() before
// of(), and keep it as long as the returned reference is used.
const DeviceStates<AvalonState> states(initialState);

qint64 elapsedOf(const AvalonState &state)
{
    // Integer division drops the part second: 7'384'999 ms still give 7384.
    return (QDateTime::currentMSecsSinceEpoch() - state.minerStartedMs) / 1000;
}

Json text(const QString &value)
{
    return value.toStdString();
}

// The 7, 8 and 9 series ("AvalonMiner 741", "Avalon 921"): a controller of several modules, each
// reported under "MM ID1", "MM ID2", … with the older items and no measured rate.
bool isModuleController(const DeviceRecord &device)
{
    // The word boundaries make this match a whole three-digit number: "AvalonMiner 741" matches,
    // "AvalonMiner 1246" does not, as it has four digits. Static, so that the pattern is built
    // once.
    static const QRegularExpression olderModel(QStringLiteral("\\b[789]\\d\\d\\b"));
    return olderModel.match(device.model).hasMatch();
}

// Serves as the divisor of the controller's rate, the bound of the module loop and the reported
// "MM Count"; the three have to agree.
constexpr int controllerModules = 3;

// GH/s while mining.
double nominalRate(const DeviceRecord &device)
{
    return isModuleController(device) ? 22'000 : 90'000;
}

Json summaryReply(const DeviceRecord &device, const AvalonState &state)
{
    // The nominal rate is in GH/s, this member in MH/s: 90'000 becomes 90'000'000. The 30 s, 1 min
    // and 5 min figures are fixed multiples of it, so all of them drop to 0 together with the
    // rate.
    const double rate = hashrate(device, nominalRate(device)) * 1000; // MH/s
    return success(11, QStringLiteral("Summary"), apiDescription, "SUMMARY",
                   Json::array({Json{{"Elapsed", elapsedOf(state)},
                                     {"MHS av", rate},
                                     {"MHS 30s", rate * 1.01},
                                     {"MHS 1m", rate * 1.02},
                                     {"MHS 5m", rate * 0.99},
                                     {"Found Blocks", 0},
                                     {"Accepted", 6},
                                     {"Rejected", 0},
                                     {"Hardware Errors", 0},
                                     {"Last getwork", 0}}}));
}

QString modelCodeOf(const DeviceRecord &device)
{
    // "AvalonMiner 1246" gives "1246". The model is copied first because remove() edits the string
    // in place and the record has to keep its full name.
    return QString(device.model).remove(QStringLiteral("AvalonMiner ")).remove(QLatin1Char(' '));
}

// One module of a 7, 8 or 9 series controller: its highest temperature "TMax", its one fan
// "Fan", and only the nominal rate "GHSmm", computed from its clock settings.
QString olderModule(const DeviceRecord &device, const AvalonState &state, int module)
{
    // Each module gets an equal share. At 22'000 GH/s that is 7333.33, and with the factor 1.3
    // below the item reads GHSmm[9533.33].
    const double rate = hashrate(device, nominalRate(device)) / controllerModules;
    // The module number ends the DNA, so each module of a controller has its own. It also shifts
    // the readings: module 1 shows Temp 36, TMax 79 and Fan 4160, module 3 shows 38, 81 and 4280;
    // the fan reads 0 while the device is not mining. A % followed by a bracket is literal text,
    // since a place marker needs a digit.
    return QStringLiteral("Ver[%1-%2] DNA[013cae6bfb1bb6c%3] Elapsed[%4] LW[1571948] MH[0 0 0 0] HW[0] "
                          "DH[1.942%] Temp[%5] TMax[%6] Fan[%7] FanR[48%] GHSmm[%8] WU[92541.20] "
                          "Freq[626.57] PG[15] Led[0]")
        .arg(modelCodeOf(device), device.firmware)
        .arg(module)
        .arg(elapsedOf(state))
        .arg(35 + module)
        .arg(78 + module)
        .arg(device.mining ? 4100 + 60 * module : 0)
        .arg(rate * 1.3, 0, 'f', 2);
}

// The modules of a 7, 8 or 9 series controller from "MM ID1".
Json moduleControllerEntry(const DeviceRecord &device, const AvalonState &state)
{
    // The ID takes the series from the first character of the model code: "741" gives "AV70".
    Json entry{{"STATS", 0},
               {"ID", "AV" + modelCodeOf(device).left(1).toStdString() + "0"},
               {"Elapsed", elapsedOf(state)},
               {"Calls", 0}};
    // Modules count from 1 here, whereas statsReply puts the single entry of a newer device under
    // "MM ID0".
    for (int module = 1; module <= controllerModules; ++module)
        entry["MM ID" + std::to_string(module)] = text(olderModule(device, state, module));
    entry["MM Count"] = controllerModules;
    return entry;
}

// The statistics of the hash boards as items name[value] in "MM ID0" (or the modules of an
// older controller), then one entry a pool.
Json statsReply(const DeviceRecord &device, const AvalonState &state)
{
    const double rate = hashrate(device, nominalRate(device));
    const QString modelCode = modelCodeOf(device);
    // GHSavg is the rate itself and GHSmm lies 1% above it: 90'000 gives 90000.00 and 90900.00.
    // The text is built for every model but used only when the device is not a module controller.
    const QString items =
        QStringLiteral(
            "Ver[%1-%2] DNA[020100001f2e3d4c] Elapsed[%3] BOOTBY[0x0C.00000001] LW[37060] MH[0 0 0] "
            "HW[0] DH[1.207%] Temp[24] TMax[82] TAvg[79] Fan1[%4] Fan2[%5] FanR[58%] Vo[0] "
            "PS[0 1209 2172 54 1175 2172 1190] GHSmm[%6] GHSavg[%7] WU[1256330.20] Freq[524.80] Led[0] "
            "MGHS[30012.4 29987.1 30001.3] MTmax[80 82 81] MTavg[77 79 78] TA[360] WORKMODE[%8]")
            .arg(modelCode, device.firmware)
            .arg(elapsedOf(state))
            .arg(device.mining ? 3210 : 0)
            .arg(device.mining ? 3180 : 0)
            .arg(rate * 1.01, 0, 'f', 2)
            .arg(rate, 0, 'f', 2)
            .arg(state.mode);
    // Either form is one entry with STATS 0, so the pool entries can follow it in the same array.
    // The explicit Json on the second branch gives both branches the same type.
    Json entries = Json::array({isModuleController(device) ? moduleControllerEntry(device, state)
                                                           : Json{{"STATS", 0},
                                                                  {"ID", "AVA100"},
                                                                  {"Elapsed", elapsedOf(state)},
                                                                  {"Calls", 0},
                                                                  {"MM ID0", text(items)},
                                                                  {"MM Count", 1},
                                                                  {"Nonce Mask", 25}}});
    // STATS continues from the entry above while the ID counts from 0: the first pool is STATS 1,
    // "POOL0". Without pools nothing is added.
    for (qsizetype slot = 0; slot < device.pools.size(); ++slot)
        entries.push_back(Json{{"STATS", slot + 1},
                               {"ID", "POOL" + std::to_string(slot)},
                               {"Elapsed", elapsedOf(state)},
                               {"Calls", 0}});
    return success(70, QStringLiteral("CGMiner stats"), apiDescription, "STATS", entries);
}

// The state goes unused, but the parameter has to stay: the function is called through
// ReplyBuilder, which fixes the signature.
Json poolsReply(const DeviceRecord &device, const AvalonState &)
{
    const Json list = poolList(device);
    return success(7, QStringLiteral("%1 Pool(s)").arg(list.size()), apiDescription, "POOLS", list);
}

// A reply as the log page keeps it: single quotes, without its closing "]}" and "id".
QString logPart(Json reply)
{
    // Works on its own copy, so the caller's reply keeps its "id". The erase has to come before
    // the chop, which blindly drops two characters and relies on the text ending in "]}".
    reply.erase("id");
    QString part = QString::fromStdString(reply.dump());
    part.chop(2);
    return part.replace(QLatin1Char('"'), QLatin1Char('\''));
}

// A callback call of the page's script, with the comma the firmware leaves before the brace.
HttpResponse callbackPage(const char *callback, Json object)
{
    // Dropping the closing brace lets the odd ending be added: {"mode":"1"} for CGConfCallback
    // becomes CGConfCallback({"mode":"1", });. The object needs at least one member, or the comma
    // would follow the opening brace directly.
    QByteArray members = QByteArray::fromStdString(object.dump());
    members.chop(1);
    return HttpResponse{
        200, {{"Content-Type", "text/html"}}, QByteArray(callback) + '(' + members + ", });\n"};
}

HttpResponse page(const QByteArray &body)
{
    return HttpResponse::html(200, "<!DOCTYPE html><html><head><title>Avalon Device</title></head><body>" +
                                       body + "</body></html>");
}

HttpResponse loginPage()
{
    // The input names have to stay the same as the fields login() reads, and the action the same
    // as the path http() compares.
    return page("<form method=\"post\" action=\"login.cgi\">"
                "<input name=\"username\"><input type=\"password\" name=\"passwd\">"
                "<input type=\"submit\" value=\"Login\"></form>");
}

using ReplyBuilder = Json (*)(const DeviceRecord &, const AvalonState &);

// Avalon stock firmware: CGI pages with JSONP replies and form posts behind a cookie login (every
// page but the login answers with the login page to a browser without session), and the cgminer
// API, whose statistics list the hash boards as items name[value].
class Avalon final : public Family {
public:
    Avalon()
        : Family(QStringLiteral("canaan"), {Service::http, Service::cgminer},
                 {.model = "AvalonMiner 1246",
                  .firmware = "21042001_4ec6bb0_61407fa",
                  .login = "root",
                  .password = "kelp"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &context) const override
    {
        // Answered before the lock, as it needs no state. rootPage() turns any method but GET into
        // the not-found page.
        if (request.path == "/")
            return rootPage(request, loginPage().body);
        // Held until the function returns, because the branches below work on the record and the
        // state through references.
        const auto lock = states.lock();
        DeviceRecord &device = context.device;
        AvalonState &state = states.of(device);
        // Has to stand before the cookie check, or a browser without a session could never obtain
        // one.
        if (request.method == "POST" && request.path == "/login.cgi")
            return login(request, device, state);
        // The presence test comes before the dereference. Since this check precedes the path
        // comparisons, an unknown path also gives the login page without a session and the
        // not-found page only with one.
        const auto cookie = web_forms::requestCookie(request, "auth");
        if (!cookie || !state.sessions.contains(*cookie))
            return loginPage();
        if (request.method == "GET" && request.path == "/get_minerinfo.cgi")
            return callbackPage("minerinfoCallback", Json{{"version", text(device.firmware)},
                                                          {"mac", text(macAddress(device))},
                                                          {"ipv4", text(device.address.toString())},
                                                          {"hwtype", text(device.model)},
                                                          {"sys_status", "1"}});
        if (request.method == "GET" && request.path == "/updatecgconf.cgi")
            return callbackPage("CGConfCallback", configOf(device, state));
        // The log is one string: the summary, then the statistics, each followed by a line break
        // tag.
        if (request.method == "GET" && request.path == "/updatecglog.cgi")
            return callbackPage(
                "CgLogCallback",
                Json{{"cglog", text(logPart(summaryReply(device, state)) + QStringLiteral("<br>") +
                                    logPart(statsReply(device, state)) + QStringLiteral("<br>"))}});
        if (request.method == "POST" && request.path == "/cgconf.cgi")
            return saveConfig(request, device, state);
        if (request.method == "POST" && request.path == "/reboot.cgi") {
            // Elapsed starts again from 0 on both ports; pools, mode and sessions stay as they
            // were.
            state.minerStartedMs = QDateTime::currentMSecsSinceEpoch();
            return page("<p>Rebooting...</p>");
        }
        return HttpResponse::notFound();
    }

    QByteArray cgminer(const CgminerCommand &command, DeviceContext &context) const override
    {
        // Names are compared exactly. A new command needs a row here and a builder with the
        // ReplyBuilder signature; whatever has no row gets the invalid-command reply.
        static const std::vector<std::pair<const char *, ReplyBuilder>> commands{
            {"summary", summaryReply}, {"stats", statsReply}, {"pools", poolsReply}};
        const auto lock = states.lock();
        for (const auto &[name, build] : commands)
            if (command.command == QLatin1String(name))
                return cgminerText(build(context.device, states.of(context.device)));
        return cgminerText(cgminerInvalidCommand());
    }

private:
    // A refused login shows the login page again, without a cookie.
    static HttpResponse login(const HttpRequest &request, const DeviceRecord &device, AvalonState &state)
    {
        const auto fields = web_forms::urlEncodedFields(request.body);
        if (fields.value(QStringLiteral("username")) != device.login ||
            fields.value(QStringLiteral("passwd")) != device.password)
            return loginPage();
        // The value is stored before the reply leaves, so the very next request with this cookie
        // passes the check in http(). The cookie name has to be the "auth" read there, and path=/
        // makes the browser send it to every page. Earlier sessions stay valid.
        const QByteArray session = web_forms::randomHex();
        state.sessions.insert(session);
        return page("<script>window.location.href='index.html';</script>")
            .withHeader("Set-Cookie", "auth=" + session + "; path=/");
    }

    static Json configOf(const DeviceRecord &device, const AvalonState &state)
    {
        Json config = Json::object();
        for (int slot = 0; slot < 3; ++slot) {
            // The form has three slots whatever the record holds. The bounds test keeps at()
            // within the list, and missing slots are filled from a default-made PoolRecord; pools
            // after the third are not shown.
            const PoolRecord pool = slot < device.pools.size() ? device.pools.at(slot) : PoolRecord{};
            const std::string number = std::to_string(slot + 1);
            config["pool" + number] = text(pool.url);
            config["worker" + number] = text(pool.user);
            config["passwd" + number] = text(pool.password);
        }
        config["mode"] = text(state.mode);
        return config;
    }

    static HttpResponse saveConfig(const HttpRequest &request, DeviceRecord &device, AvalonState &state)
    {
        const auto fields = web_forms::urlEncodedFields(request.body);
        // Collected in a local list, so that a form refused halfway leaves the record untouched.
        QList<PoolRecord> pools;
        for (int slot = 1; slot <= 3; ++slot) {
            const QString number = QString::number(slot);
            // The field has to be present but may be empty, which is how a slot is cleared.
            if (!fields.contains(QStringLiteral("pool") + number))
                return HttpResponse::html(400, "<html><body>Bad Request</body></html>");
            pools.append({fields.value(QStringLiteral("pool") + number),
                          fields.value(QStringLiteral("worker") + number),
                          fields.value(QStringLiteral("passwd") + number)});
        }
        // The firmware keeps pools up to the last one that has a URL.
        while (!pools.isEmpty() && pools.last().url.isEmpty())
            pools.removeLast();
        // Only trailing empty slots were dropped: URLs "a", "", "" leave one pool, while "a", "",
        // "c" leave three with the middle one empty. Three empty URLs clear the list. The whole
        // list is replaced, including pools after the third.
        device.pools = pools;
        // A form without this field keeps the current mode.
        if (fields.contains(QStringLiteral("mode")))
            state.mode = fields.value(QStringLiteral("mode"));
        return page("<p>Saved</p>");
    }
};

} // namespace

const Family &canaanFamily()
{
    // Made at the first call and kept until the program ends, so pointers to it in the family
    // table stay valid.
    static const Avalon family;
    return family;
}
