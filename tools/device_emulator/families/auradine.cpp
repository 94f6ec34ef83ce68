/*
 * Emulates an Auradine miner over two interfaces that share one set of reply builders. Each
 * builder makes its JSON from the device record and the AuradineState kept for that device; the
 * web side sends it with an HTTP status, the cgminer side as cgminer text. On the web a login
 * stores a token with its cookie, and reads, restarts and pool changes come after the login check.
 * Both interfaces take the lock on the states before they touch a state, and since they read the
 * same record and state, a change made over HTTP shows in the next cgminer reply.
 */
#include "families/device_states.h"
#include "families/family_table.h"
#include "protocols/cgminer_dialect.h"
#include "protocols/web_forms.h"

#include <QDateTime>
#include <QHash>

namespace {

using namespace cgminer_dialect;

// What an Auradine keeps besides the shared device record.
struct AuradineState {
    QHash<QByteArray, QByteArray> sessions; // token -> its session cookie
    qint64 minerStartedMs = 0;              // when the miner program last started
};

AuradineState initialState()
{
    // Sets the miner's start 15 h 44 min 56 s before this call, so that a device nobody has
    // restarted reports an Elapsed of 56696 seconds or more. The sessions start empty.
    return {.minerStartedMs = QDateTime::currentMSecsSinceEpoch() - 56'696'000};
}

const DeviceStates<AuradineState> states(initialState);

Json text(const QString &value)
{
    return value.toStdString();
}

// The replies of both interfaces: a STATUS list, then the payload under its key.
Json fanReply(const DeviceRecord &device, const AuradineState &)
{
    Json fans = Json::array();
    // Fans are numbered from 1 and differ by 20 in speed, 7020 to 7080 while mining. A device that
    // is not mining reports speed 0 but keeps its target.
    for (int fan = 1; fan <= 4; ++fan)
        fans.push_back(Json{
            {"ID", fan}, {"Speed", device.mining ? 7000 + 20 * fan : 0}, {"Target", 7000}, {"Max", 7700}});
    return success(510, QStringLiteral("Total fans: 4"), device.firmware, "Fan", fans);
}

Json summaryReply(const DeviceRecord &device, const AuradineState &state)
{
    const double rate = hashrate(device, 260'000'000); // MH/s
    // Milliseconds divided down to whole seconds. restart() moves the start time to now, so
    // Elapsed begins again at 0 on both interfaces.
    const qint64 elapsed = (QDateTime::currentMSecsSinceEpoch() - state.minerStartedMs) / 1000;
    return success(11, QStringLiteral("Summary"), device.firmware, "SUMMARY",
                   Json::array({Json{{"Elapsed", elapsed},
                                     {"MHS av", rate},
                                     {"MHS 5s", rate * 1.02},
                                     {"MHS 1m", rate * 1.01},
                                     {"MHS 5m", rate * 0.99},
                                     {"MHS 15m", rate},
                                     {"Accepted", 3310},
                                     {"Rejected", 1},
                                     {"Hardware Errors", 0},
                                     {"Utility", 3.5},
                                     {"Difficulty Accepted", 829210624},
                                     {"Wattage", device.mining ? 5460 : 0},
                                     {"Last getwork", 0}}}));
}

// The control board, with its own sensor only, then three hash boards.
Json temperatureReply(const DeviceRecord &device, const AuradineState &)
{
    // The ID is the list's size before the new entry goes in, so the sensors of a board count from
    // 0.
    const auto sensors = [](std::initializer_list<double> values) {
        Json list = Json::array();
        for (const double value : values)
            list.push_back(Json{{"ID", list.size()}, {"Temperature", value}});
        return list;
    };
    Json boards = Json::array({Json{
        {"ID", 0}, {"Name", "Control Board"}, {"BoardTemp", sensors({24.9375})}, {"ChipTemp", nullptr}}});
    // The offsets make each board's readings distinct: board 1 reports 22.5 and 42.0 on the board
    // and 56.8 and 63.2 on the chips, board 3 reports 24.5, 44.0, 58.8 and 67.2.
    for (int board = 1; board <= 3; ++board)
        boards.push_back(Json{{"ID", board},
                              {"Name", "Hash Board " + std::to_string(board)},
                              {"BoardTemp", sensors({21.5 + board, 41.0 + board})},
                              {"ChipTemp", sensors({55.8 + board, 61.2 + 2 * board})}});
    return success(590, QStringLiteral("System temperature"), device.firmware, "Temperature", boards);
}

Json ipReport(const DeviceRecord &device, const AuradineState &)
{
    const QString serial =
        QStringLiteral("AU%1").arg(device.address.toIPv4Address() & 0xffffff, 8, 10, QLatin1Char('0'));
    return success(
        620, QStringLiteral("IP Report"), device.firmware, "IPReport",
        Json::array({Json{{"command", "ipreport"},
                          {"SerialNo", text(serial)},
                          {"ip", text(device.address.toString())},
                          {"mac", text(macAddress(device).toLower())},
                          {"model", text(device.model)},
                          {"version", text(device.firmware)},
                          {"hostname", "teraflux-" + std::to_string(device.address.toIPv4Address() & 0xff)},
                          {"CBSerialNo", text(serial)},
                          {"HBSerialNo", Json::array({"HB0001", "HB0002", nullptr})}}}));
}

// The pools with their passwords, as the firmware lists them.
Json poolsReply(const DeviceRecord &device, const AuradineState &)
{
    Json pools = Json::array();
    // The position in the record's list serves as both pool number and priority. Only slot 0 has
    // accepted shares, and only it can be the active one, while the device mines. With no pools
    // the reply is an empty list and "0 Pool(s)".
    for (qsizetype slot = 0; slot < device.pools.size(); ++slot) {
        const PoolRecord &pool = device.pools.at(slot);
        pools.push_back(Json{{"POOL", slot},
                             {"URL", text(pool.url)},
                             {"Status", "Alive"},
                             {"Priority", slot},
                             {"Quota", 1},
                             {"Accepted", slot == 0 ? 10 : 0},
                             {"Rejected", 0},
                             {"User", text(pool.user)},
                             {"Pass", text(pool.password)},
                             {"Stratum Active", slot == 0 && device.mining}});
    }
    return success(7, QStringLiteral("%1 Pool(s)").arg(pools.size()), device.firmware, "POOLS", pools);
}

using ReplyBuilder = Json (*)(const DeviceRecord &, const AuradineState &);

// The status is that of HTTP; the code inside the STATUS list of the body is separate and need not
// agree with it.
HttpResponse jsonReply(int status, const Json &body)
{
    return HttpResponse{
        status, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(body.dump())};
}

// Takes both numbers: a wrong password, for example, is refused with HTTP status 200 and code 23
// in the body, so a client has to read the body to notice it.
HttpResponse refusal(int status, int code, const char *message, const DeviceRecord &device)
{
    return jsonReply(status, error(code, QString::fromLatin1(message), device.firmware));
}

// Auradine: an HTTP JSON interface behind a token login (the token and the session cookie go
// along with every later request), the cgminer API with the same reads while locked, and a
// single-page web application at the root.
class Auradine final : public Family {
public:
    Auradine()
        : Family(QStringLiteral("auradine"), {Service::http, Service::cgminer},
                 {.model = "AT2880", .firmware = "2024.04.0", .login = "admin", .password = "flint"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &context) const override
    {
        static const std::vector<std::pair<QByteArrayView, ReplyBuilder>> reads{
            {"/fan", fanReply},       {"/summary", summaryReply}, {"/temperature", temperatureReply},
            {"/ipreport2", ipReport}, {"/pools", poolsReply},
        };
        // The page needs neither a login nor the device's state, so it is answered before the lock
        // is taken.
        if (request.path == "/")
            return rootPage(request, webApplication);
        // Held until the reply is built, because the code below reads and changes the sessions,
        // the start time and the pools.
        const auto lock = states.lock();
        DeviceRecord &device = context.device;
        AuradineState &state = states.of(device);
        // With exceptions turned off, a body that is not JSON, such as the empty one of a GET,
        // becomes a discarded value instead of throwing. The reads never look at it, and login()
        // refuses it because it is not an object.
        const Json body = Json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
        // Has to stand before the session check, since a client without a session could otherwise
        // never get one.
        if (request.method == "POST" && request.path == "/login")
            return login(body, device, state);
        if (!loggedIn(request, state))
            return refusal(401, 401, "Unauthorized", device);
        // The path must match a table entry exactly. An unknown path, or a read sent with another
        // method, falls through to the 404 at the end.
        if (request.method == "GET")
            for (const auto &[path, build] : reads)
                if (request.path == path)
                    return jsonReply(200, build(device, state));
        if (request.method == "POST" && request.path == "/restart" &&
            body.value("command", Json()) == "restart")
            return restart(body.value("parameter", Json()), device, state);
        if (request.method == "POST" && request.path == "/updatepools" &&
            body.value("command", Json()) == "updatepools")
            return updatePools(body.value("pools", Json()), device);
        return refusal(404, 14, "Invalid command", device);
    }

    QByteArray cgminer(const CgminerCommand &command, DeviceContext &context) const override
    {
        // The same builders as on the web under the names of this interface: "/ipreport2" there is
        // "ipreport" here. There is no login on this side, and restart and updatepools are missing
        // from the table, so they get the invalid command reply.
        static const std::vector<std::pair<const char *, ReplyBuilder>> commands{
            {"fan", fanReply},      {"summary", summaryReply}, {"temperature", temperatureReply},
            {"ipreport", ipReport}, {"pools", poolsReply},
        };
        const auto lock = states.lock();
        for (const auto &[name, build] : commands)
            if (command.command == QLatin1String(name))
                return cgminerText(build(context.device, states.of(context.device)));
        return cgminerText(cgminerInvalidCommand());
    }

private:
    static constexpr const char *webApplication =
        "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"description\" content=\"Built with React\">"
        "<title>Miner UI</title></head><body>"
        "<noscript>You need to enable JavaScript to run this app.</noscript>"
        "<div id=\"root\"></div><script src=\"/static/js/main.js\"></script>"
        "</body></html>";

    static HttpResponse login(const Json &body, const DeviceRecord &device, AuradineState &state)
    {
        // The type is checked first because value() throws on anything but an object. A missing
        // member reads as null, which equals no string, so it is refused like a wrong one.
        if (!body.is_object() || body.value("command", Json()) != "token" ||
            body.value("user", Json()) != text(device.login) ||
            body.value("password", Json()) != text(device.password))
            return refusal(200, 23, "Invalid username or password", device);
        // Two independent values: the token travels in the body, the cookie in the Set-Cookie
        // header, and the client must send both back. Each login adds an entry, so earlier
        // sessions stay open.
        const QByteArray token = web_forms::randomHex();
        const QByteArray cookie = web_forms::randomHex();
        state.sessions.insert(token, cookie);
        return jsonReply(200, success(22, QStringLiteral("Token"), device.firmware, "Token",
                                      Json::array({Json{{"Token", token.toStdString()}}})))
            .withHeader("Set-Cookie", "session=" + cookie + "; Path=/; HttpOnly; SameSite=Strict");
    }

    static bool loggedIn(const HttpRequest &request, const AuradineState &state)
    {
        const auto token = request.header("Token");
        const auto cookie = web_forms::requestCookie(request, "session");
        return token && cookie && state.sessions.value(*token) == *cookie;
    }

    // Without parameter the device reboots, which ends every session; "gcminer" restarts the
    // miner program alone.
    static HttpResponse restart(const Json &parameter, const DeviceRecord &device, AuradineState &state)
    {
        // A missing parameter arrives as null and means a reboot. Any value other than "gcminer"
        // is refused before the state changes.
        if (!parameter.is_null() && parameter != "gcminer")
            return refusal(200, 45, "Invalid restart parameter", device);
        if (parameter.is_null())
            state.sessions.clear();
        // Both kinds of restart start the miner program anew, so both reset the time that Elapsed
        // is counted from.
        state.minerStartedMs = QDateTime::currentMSecsSinceEpoch();
        return jsonReply(200, cgminerStatusReply("S", 40,
                                                 parameter.is_null() ? QStringLiteral("Rebooting")
                                                                     : QStringLiteral("Restarting")));
    }

    static HttpResponse updatePools(const Json &pools, DeviceRecord &device)
    {
        // A request without a "pools" member arrives as null and is refused here, as is an empty
        // list, so this call cannot leave the device without pools.
        if (!pools.is_array() || pools.empty())
            return refusal(200, 46, "Pools expected", device);
        QList<PoolRecord> records;
        for (const Json &pool : pools) {
            const auto member = [&](const char *key) {
                // An entry that is no object, or a member that is missing or no string, gives an
                // empty text instead of an error; such an entry still takes up a slot.
                const Json value = pool.is_object() ? pool.value(key, Json()) : Json();
                return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
            };
            records.append({member("url"), member("user"), member("pass")});
        }
        // Replaces the whole list in one go after the last entry is read; pools the client left
        // out are gone.
        device.pools = records;
        return jsonReply(200, cgminerStatusReply("S", 47, QStringLiteral("Pools updated")));
    }
};

} // namespace

const Family &auradineFamily()
{
    // One instance, built on the first call, serves all devices of the family. Whatever belongs to
    // a single device must therefore live in its record or in the states, not in a member.
    static const Auradine family;
    return family;
}
