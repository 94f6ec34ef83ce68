/*
 * Emulates a miner that is controlled through JSON over HTTP. A request under the API prefix is
 * looked up in a static route table, checked for a login where its route asks for one, and passed
 * to a handler with a Call that ties it to the device record and to the KelvoState of the device's
 * address. Pools, password and the mining flag live on the shared record; tokens, API keys and the
 * settings sections live in the state. One mutex is taken before the lookup and held through the
 * handler. The summary's hash rate and power follow the mining flag.
 */
#include "families/family_table.h"
#include "protocols/multipart_form.h"

#include <QHash>
#include <QSet>
#include <QUrlQuery>
#include <array>
#include <cmath>
#include <mutex>

namespace {

// Cut off before the lookup, so routes hold the rest only: "/api/v1/info" is looked up as "/info".
constexpr QByteArrayView apiPrefix = "/api/v1";
// More points than any chart asks for; a longer history is cut to this.
constexpr qint64 maxMetricsPoints = 5000;

// What a Kelvo device keeps besides the shared device record (model, password, pools, mining).
struct KelvoState {
    // Filled by unlock() and emptied when the password changes.
    QSet<QByteArray> tokens;
    // Only the key decides a login; the description is null when the request that added it gave
    // none.
    QHash<QByteArray, Json> apiKeys; // key → description
    bool findMiner = false;
    // Decides whether presets() and perfSummary() report "tuned"; resetAutotune() clears it.
    bool tuned = true;
    // The settings document without its pools (kept on the device record) and layout.
    Json miner;
    // Changed either by a flat network body or by the "network" section of a settings change. A
    // factory reset leaves it alone.
    Json network;
    Json regional;
    Json ui;
};

Json jsonOf(const QString &text)
{
    return text.toStdString();
}

QString macOf(const QHostAddress &address)
{
    const quint32 code = address.toIPv4Address();
    return QStringLiteral("02:00:%1:%2:%3:%4")
        .arg((code >> 24) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((code >> 16) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((code >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg(code & 0xff, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Sets every member of `change` in `target`, objects member by member.
void merge(Json &target, const Json &change)
{
    // Anything but a pair of objects is replaced as a whole, so arrays are not joined and a null
    // inside a change overwrites the old value. Merging {"cooling": {"fan_min_duty": 20}} into the
    // miner settings changes that one duty and keeps fan_max_duty at 100.
    if (!change.is_object() || !target.is_object()) {
        target = change;
        return;
    }
    // Indexing with a new key creates a null member, which is not an object, so the recursive call
    // stores the value there whole.
    for (const auto &[key, value] : change.items())
        merge(target[key], value);
}

HttpResponse jsonReply(int status, const Json &body)
{
    return HttpResponse{
        status, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(body.dump())};
}

HttpResponse errorReply(int status, const char *message)
{
    return jsonReply(status, Json{{"error", message}});
}

// Kelvo firmware: a JSON REST interface under /api/v1; its web page names the firmware. A
// password login gives a bearer token; API keys added through the interface log in too. The
// reads answer without a login (the status tells whether the request was logged in); the
// settings and every command need one.
class Kelvo final : public Family {
public:
    // Lists http only and overrides neither cgminer() nor ssh(), so those answers stay the ones of
    // Family.
    Kelvo()
        : Family(QStringLiteral("kelvo"), {Service::http},
                 {.model = "Antminer S21", .firmware = "1.4.0", .login = "admin", .password = "flint"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &context) const override
    {
        // Paths outside the interface get the web page for "/" and the not-found page otherwise.
        if (!request.path.startsWith(apiPrefix))
            return rootPage(request, "<!DOCTYPE html><html><head><title>PelmoraOS</title></head><body>"
                                     "<div id=\"app\"></div><script src=\"/assets/index.js\"></script>"
                                     "</body></html>");
        const QByteArray path = request.path.mid(apiPrefix.size());
        // Taken before stateOf(), which may insert into the hash, and held until the handler is
        // done: an insert for another device could move the entries that call.state refers to.
        // Handlers must not lock it again, as std::mutex is not recursive.
        const std::lock_guard lock(_mutex);
        Call call{request, context.device, stateOf(context.device)};
        // Tells a wrong method from a wrong path after the loop: DELETE on "/settings" gives 405,
        // an unlisted path gives 404.
        bool pathKnown = false;
        for (const Route &route : routes) {
            if (route.path != path)
                continue;
            pathKnown = true;
            // Goes on instead of answering 405 at once, because another row may have the same path
            // with the right method, as "/settings" does.
            if (route.method != request.method)
                continue;
            // Checked once path and method fit, so a wrong method gives 405 with or without a
            // login.
            if (route.loginNeeded && !call.loggedIn())
                return errorReply(401, "unauthorized");
            return (this->*route.handler)(call);
        }
        return pathKnown ? errorReply(405, "method not allowed") : errorReply(404, "not found");
    }

private:
    // Holds references only, so it must not outlive the request or the lock taken in http(). A
    // const Call still lets the state be changed, since constness does not reach through a
    // reference.
    struct Call {
        const HttpRequest &request;
        DeviceRecord &device;
        KelvoState &state;

        bool loggedIn() const
        {
            const QByteArray authorization = request.header("Authorization").value_or(QByteArray());
            // The 7 skips "Bearer " with its space. A missing header became an empty array above,
            // which fails the prefix test and leaves the API key as the other way in.
            if (authorization.startsWith("Bearer ") && state.tokens.contains(authorization.mid(7)))
                return true;
            const auto key = request.header("x-api-key");
            return key && state.apiKeys.contains(*key);
        }
        // The JSON body, or null when it is none.
        Json body() const
        {
            // With exceptions turned off, malformed or empty text gives a discarded value, for
            // which is_object() is false. Handlers therefore test is_object() before they read
            // members.
            return Json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
        }
    };
    using Handler = HttpResponse (Kelvo::*)(Call &) const;
    // A row fits when both method and path are equal to the request's, the path without the API
    // prefix.
    struct Route {
        QByteArrayView method;
        QByteArrayView path;
        Handler handler;
        bool loginNeeded;
    };

    // The count has to follow the table below the class: more rows than stated do not compile, and
    // fewer leave blank rows at its end.
    static const std::array<Route, 24> routes;

    KelvoState &stateOf(const DeviceRecord &device) const
    {
        const QString key = device.address.toString();
        auto found = _states.find(key);
        // The first request for an address makes its state. The device is passed along because the
        // network section starts out with its address and a host name made from it.
        if (found == _states.end())
            found = _states.insert(key, initialState(device));
        return *found;
    }

    static KelvoState initialState(const DeviceRecord &device)
    {
        KelvoState state;
        // Has no "pools" member on purpose: getSettings() adds the pools from the device record,
        // so they are held in one place.
        state.miner = Json::parse(R"({
            "cooling": {"fan_min_count": 4, "fan_min_duty": 10, "fan_max_duty": 100,
                        "mode": {"name": "auto", "param": 65}},
            "misc": {"asic_boost": true, "quiet_mode": false, "restart_temp": 95},
            "overclock": {"preset": "3250", "modded_psu": false, "globals": {"freq": 525, "volt": 1320},
                          "preset_switcher": {"enabled": false, "top_preset": "4000", "min_preset": "disabled"},
                          "chains": [{"freq": 525, "chips": [525, 530, 520]}]},
            "devfee": 2.8})");
        const QString address = device.address.toString();
        state.network =
            Json{{"dhcp", true},
                 {"dnsservers", Json::array({"1.1.1.1"})},
                 {"gateway", "10.0.0.1"},
                 {"hostname", jsonOf(QStringLiteral("kelvo-") + address.section(QLatin1Char('.'), 3))},
                 {"ipaddress", jsonOf(address)},
                 {"netmask", "255.255.255.0"}};
        // metrics() reads the zone from this nested "current" member, so its shape has to stay.
        state.regional = Json{{"timezone", {{"current", "GMT+3"}}}};
        state.ui =
            Json::parse(R"({"theme": "dark", "locale": "en", "timezone": "GMT+3", "dark_side_pane": false,
            "consts": {"cooling": {"min_fan_pwm": 10, "min_target_temp": 50, "max_target_temp": 90,
                                   "fan_min_count": {"default": 4, "min": 0, "max": 4}},
                       "overclock": {"default_freq": 525, "default_voltage": 1320, "max_freq": 800,
                                     "max_voltage": 1500, "max_voltage_stock_psu": 1420, "min_freq": 100,
                                     "min_voltage": 1100, "warn_freq": 700},
                       "timezones": [["GMT+3", "GMT+2", "GMT"], ["GMT-5"]]}})");
        return state;
    }

    static QString preset(const Call &call)
    {
        const Json &name = call.state.miner["overclock"]["preset"];
        // A settings change can store any JSON type as the preset; the fallback name covers
        // whatever is not a string.
        return name.is_string() ? QString::fromStdString(name.get<std::string>()) : QStringLiteral("3250");
    }

    // The rated hash rate of the model in GH/s.
    static double ratedHashrate(const DeviceRecord &device)
    {
        // In GH/s, so 110 TH/s for a model with "S19" in its name and 200 TH/s for every other.
        return device.model.contains(QStringLiteral("S19")) ? 110000.0 : 200000.0;
    }

    HttpResponse unlock(Call &call) const
    {
        const Json body = call.body();
        if (!body.is_object() || !body["pw"].is_string())
            return errorReply(400, "pw expected");
        if (QString::fromStdString(body["pw"].get<std::string>()) != call.device.password)
            return errorReply(401, "wrong password");
        // Adding the number of tokens already held makes successive logins differ: the hash itself
        // comes first, then the hash plus 1. Earlier tokens stay valid beside the new one until
        // the password changes.
        const QByteArray token = QByteArray::number(
            quint64(std::hash<std::string>()(call.device.address.toString().toStdString())) +
                quint64(call.state.tokens.size()),
            16);
        call.state.tokens.insert(token);
        return jsonReply(200, Json{{"token", token.toStdString()}});
    }

    HttpResponse summary(Call &call) const
    {
        const DeviceRecord &device = call.device;
        // Everything derived from this value, chains included, drops to 0 while the miner is
        // stopped. Mining at 200'000 GH/s gives each of the three chains about 66'667.
        const double hashrate = device.mining ? ratedHashrate(device) : 0.0;
        Json pools = Json::array();
        // The id is the position in the record's list, the same number switchPool() expects.
        // Position 0 is the active pool.
        for (qsizetype i = 0; i < device.pools.size(); ++i)
            pools.push_back(poolStats(i, device.pools[i], "UserPool", i == 0 ? "active" : "working"));
        // The fee pool comes after the device's own and takes the next id: with two pools they are
        // 0 and 1, and this one is 2. It exists only in the reply and goes offline when mining
        // stops.
        pools.push_back(poolStats(
            pools.size(),
            {QStringLiteral("stratum+tcp://fee.kelvo.example:3333"), QStringLiteral("kelvo.fee"), QString()},
            "DevFee", device.mining ? "working" : "offline"));
        // The totals further down are literals that match these formulas: chip temperatures run
        // from 55 + 1 to 68 + 3, which gives 56 and 71, board temperatures from 41 to 52, and the
        // errors 1 + 2 + 3 make 6. Change both places together.
        Json chains = Json::array();
        for (int id = 1; id <= 3; ++id)
            chains.push_back({{"id", id},
                              {"frequency", 525},
                              {"voltage", 1320},
                              {"hashrate_ideal", hashrate / 3},
                              {"hashrate_rt", hashrate / 3},
                              {"hw_errors", id},
                              {"power_consumption", 1080},
                              {"chip_temp", {{"min", 55 + id}, {"max", 68 + id}}},
                              {"pcb_temp", {{"min", 40 + id}, {"max", 49 + id}}},
                              {"chip_statuses", {{"red", 0}, {"orange", 0}, {"grey", 126}}},
                              {"status", {{"state", device.mining ? "mining" : "stopped"}}}});
        // Gives 4200, 4260, 4320 and 4380 rpm, also while stopped; "fan_num" below repeats the
        // count of this loop.
        Json fans = Json::array();
        for (int id = 0; id < 4; ++id)
            fans.push_back({{"id", id}, {"rpm", 4200 + 60 * id}, {"max_rpm", 6000}, {"status", "ok"}});
        // "hr_nominal" keeps the rated value while stopped, unlike the average and realtime rates.
        // "miner_state_time" is a string here but a number in status().
        const Json miner{
            {"miner_type", jsonOf(device.model + QStringLiteral(" (Kelvo)"))},
            {"hr_average", hashrate},
            {"hr_realtime", hashrate * 0.995},
            {"hr_nominal", ratedHashrate(device)},
            {"power_usage", device.mining ? 3250.4 : 12.0},
            {"power_consumption", device.mining ? 3250 : 12},
            {"hw_errors", 6},
            {"hw_errors_percent", 0},
            {"best_share", 123456789},
            {"found_blocks", 0},
            {"devfee_percent", 2.8},
            {"miner_status",
             {{"miner_state", device.mining ? "mining" : "stopped"}, {"miner_state_time", "3600"}}},
            {"chip_temp", {{"min", 56}, {"max", 71}}},
            {"pcb_temp", {{"min", 41}, {"max", 52}}},
            {"cooling",
             {{"fan_num", 4},
              {"fan_duty", 60},
              {"fans", fans},
              {"settings", {{"mode", {{"name", "auto"}}}}}}},
            {"chains", chains},
            {"pools", pools}};
        return jsonReply(200, Json{{"miner", miner}});
    }

    // Used for the device's own pools and for the fee pool alike, so the caller gives the type and
    // status; the share counts are the same for all.
    static Json poolStats(qsizetype id, const PoolRecord &pool, const char *type, const char *status)
    {
        return {{"id", id},
                {"url", jsonOf(pool.url)},
                {"user", jsonOf(pool.user)},
                {"status", status},
                {"pool_type", type},
                {"accepted", 1000},
                {"rejected", 2},
                {"stale", 0},
                {"diff", "65.5K"},
                {"diffa", 65536.0},
                {"ls_diff", 65536.0},
                {"ls_time", "0:00:10"},
                {"asic_boost", true}};
    }

    HttpResponse status(Call &call) const
    {
        return jsonReply(200, Json{{"miner_state", call.device.mining ? "mining" : "stopped"},
                                   {"miner_state_time", 3600},
                                   {"find_miner", call.state.findMiner},
                                   {"reboot_required", false},
                                   {"restart_required", false},
                                   {"unlocked", call.loggedIn()},
                                   {"unlock_timeout", 900},
                                   {"warranty", "active"}});
    }

    HttpResponse perfSummary(Call &call) const
    {
        // Read from the settings, so choosing "4000" there shows as "4000 watt" in the next reply.
        // The frequency and voltage in "globals" do not follow it.
        const QString name = preset(call);
        return jsonReply(200, Json{{"current_preset",
                                    {{"name", jsonOf(name)},
                                     {"pretty", jsonOf(name + QStringLiteral(" watt"))},
                                     {"status", call.state.tuned ? "tuned" : "untuned"},
                                     {"modded_psu_required", false},
                                     {"globals", {{"freq", 525}, {"volt", 1320}}}}},
                                   {"preset_switcher", call.state.miner["overclock"]["preset_switcher"]}});
    }

    HttpResponse info(Call &call) const
    {
        const DeviceRecord &device = call.device;
        const QString address = device.address.toString();
        return jsonReply(200, Json{{"miner", jsonOf(device.model)},
                                   {"model", jsonOf(modelCode(device.model))},
                                   {"fw_name", "Kelvo"},
                                   {"fw_version", jsonOf(device.firmware)},
                                   {"build_name", "kelvo"},
                                   {"build_time", "2024-02-28T01:02:03Z"},
                                   {"build_uuid", "emulated"},
                                   {"install_type", "nand"},
                                   {"platform", "xil"},
                                   {"algorithm", "sha256d"},
                                   {"hr_measure", "GH/s"},
                                   {"serial", jsonOf(QStringLiteral("KEL") +
                                                     QString::number(device.address.toIPv4Address(), 16))},
                                   {"system",
                                    {{"os", "Linux"},
                                     {"uptime", "1 day"},
                                     {"miner_name", call.state.network["hostname"]},
                                     {"file_system_version", "2"},
                                     {"mem_total", 1024},
                                     {"mem_free", 512},
                                     {"mem_free_percent", 50},
                                     {"mem_buf", 100},
                                     {"mem_buf_percent", 10},
                                     {"network_status",
                                      {{"mac", jsonOf(macOf(device.address))},
                                       {"ip", jsonOf(address)},
                                       {"dhcp", call.state.network["dhcp"]},
                                       {"netmask", call.state.network["netmask"]},
                                       {"gateway", call.state.network["gateway"]},
                                       {"hostname", call.state.network["hostname"]},
                                       {"dns", call.state.network["dnsservers"]}}}}}});
    }

    HttpResponse factoryInfo(Call &) const
    {
        // Each chain's 66'000 GH/s times three gives the "hr_stock" of 198'000 below.
        Json chains = Json::array();
        for (int id = 1; id <= 3; ++id)
            chains.push_back({{"id", id},
                              {"board_model", "BHB56801"},
                              {"serial", "BRD" + std::to_string(id)},
                              {"chip_bin", 1},
                              {"freq", 525},
                              {"volt", 1320},
                              {"hashrate", 66000}});
        return jsonReply(200, Json{{"chains", chains},
                                   {"has_pics", true},
                                   {"hr_stock", 198000.0},
                                   {"psu_model", "APW17"},
                                   {"psu_serial", "PSU0001"}});
    }

    HttpResponse getSettings(Call &call) const
    {
        // A copy, so the pools added next go into the reply and not into the stored settings. A
        // device without pools still gets an empty array.
        Json miner = call.state.miner;
        miner["pools"] = Json::array();
        for (const PoolRecord &pool : call.device.pools)
            miner["pools"].push_back(
                {{"url", jsonOf(pool.url)}, {"user", jsonOf(pool.user)}, {"pass", jsonOf(pool.password)}});
        return jsonReply(200, Json{{"layout", {{"ignored", true}}},
                                   {"miner", miner},
                                   {"network", call.state.network},
                                   {"regional", call.state.regional},
                                   {"ui", call.state.ui}});
    }

    HttpResponse layout(Call &) const
    {
        return jsonReply(200, Json{{"dashboard", {{"widgets", {"hashrate", "temperatures", "pools"}}}}});
    }

    // A settings change (pools, password or sections of a clone) or, at the top level, a network
    // configuration. Pool and mining changes ask for a restart, network changes for a reboot.
    HttpResponse updateSettings(Call &call) const
    {
        const Json body = call.body();
        if (!body.is_object())
            return errorReply(400, "settings object expected");
        // A "dhcp" member at the top level marks the flat network form. It is handled alone:
        // sections in the same body are not looked at.
        if (body.contains("dhcp")) {
            // Only these keys are taken, each replaced as a whole rather than merged; others are
            // ignored.
            for (const char *key : {"dhcp", "dnsservers", "gateway", "hostname", "ipaddress", "netmask"})
                if (body.contains(key))
                    call.state.network[key] = body[key];
            return jsonReply(200, Json{{"reboot_required", true}, {"restart_required", false}});
        }
        bool restart = false;
        bool reboot = false;
        // An absent section comes back as the null default and fails the is_object() test, so it
        // is skipped. The password goes first so that a refused one returns before any other
        // section has been changed.
        if (const Json &password = body.value("password", Json()); password.is_object()) {
            if (password.value("current", Json()) != jsonOf(call.device.password) ||
                !password["pw"].is_string())
                return errorReply(403, "current password does not match");
            call.device.password = QString::fromStdString(password["pw"].get<std::string>());
            // Every token ends here, including the one this request may have used, so clients have
            // to unlock again. API keys keep working.
            call.state.tokens.clear();
        }
        if (const Json &miner = body.value("miner", Json()); miner.is_object()) {
            for (const auto &[key, value] : miner.items()) {
                // Pools replace the record's list, while other members are merged into the stored
                // settings. A null member is skipped at this level and so leaves its setting
                // alone.
                if (key == "pools" && value.is_array())
                    call.device.pools = poolsOf(value);
                else if (!value.is_null())
                    merge(call.state.miner[key], value);
            }
            // Set for any "miner" object, whatever it contained.
            restart = true;
        }
        // The pairs hold pointers because they are copied on the way through the loop; merging
        // into the target still changes the state itself.
        for (auto [key, section] :
             {std::pair{"network", &call.state.network}, std::pair{"regional", &call.state.regional},
              std::pair{"ui", &call.state.ui}}) {
            if (const Json &change = body.value(key, Json()); change.is_object()) {
                merge(*section, change);
                // Once set it stays set for the later sections. The string_view makes this a
                // comparison of text, as two const char pointers would compare by address.
                reboot = reboot || std::string_view(key) == "network";
            }
        }
        return jsonReply(200, Json{{"reboot_required", reboot}, {"restart_required", restart}});
    }

    static QList<PoolRecord> poolsOf(const Json &pools)
    {
        QList<PoolRecord> records;
        // A missing or non-string member becomes an empty string, so each entry still yields a
        // record and the positions stay the same.
        const auto text = [](const Json &pool, const char *key) {
            const Json value = pool.value(key, Json());
            return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
        };
        for (const Json &pool : pools)
            records.append({text(pool, "url"), text(pool, "user"), text(pool, "pass")});
        return records;
    }

    HttpResponse metrics(Call &call) const
    {
        const QUrlQuery query(QString::fromLatin1(call.request.query));
        bool sliceOk = false;
        bool stepOk = false;
        const qint64 slice = query.queryItemValue(QStringLiteral("time_slice")).toLongLong(&sliceOk);
        const qint64 step = query.queryItemValue(QStringLiteral("step")).toLongLong(&stepOk);
        // Missing or non-numeric parameters fail the ok flags. Requiring a step above 0 also
        // guards the division below.
        if (!sliceOk || !stepOk || slice <= 0 || step <= 0)
            return errorReply(400, "time_slice and step expected");
        // A slice of 86400 with step 300 gives 288 points; with step 10 it would give 8640 and is
        // cut to 5000. A slice shorter than the step gives an empty list.
        const qint64 count = std::min(slice / step, maxMetricsPoints);
        // A fixed start and formulas based on the index give the same points for the same query,
        // whatever the clock says.
        const qint64 start = 1700000000;
        Json points = Json::array();
        for (qint64 i = 0; i < count; ++i) {
            Json data{{"chip_max_temp", 60 + i % 13},
                      {"pcb_max_temp", 45 + i % 7},
                      {"hashrate", 190.0 + 10.0 * std::sin(double(i) / 10)}};
            // Points 0, 5, 10 and so on lack these two members, so a reader of the history meets
            // gaps as well as full points.
            if (i % 5 != 0) {
                data["fan_duty"] = 50 + i % 20;
                data["power_consumption"] = 3200 + i % 100;
            }
            points.push_back({{"time", start + i * step}, {"data", data}});
        }
        return jsonReply(
            200, Json{{"timezone", call.state.regional["timezone"]["current"]},
                      {"annotations", Json::array({{{"time", start}, {"data", {{"type", "start"}}}}})},
                      {"metrics", points}});
    }

    HttpResponse presets(Call &call) const
    {
        Json list = Json::array();
        for (const char *name : {"disabled", "3250", "4000"}) {
            // Only "3250" can be tuned, and only until an autotune reset. The preset chosen in the
            // settings plays no part here.
            Json preset{
                {"name", name},
                {"pretty", std::string(name) + " watt"},
                {"status", call.state.tuned && std::string_view(name) == "3250" ? "tuned" : "untuned"},
                {"modded_psu_required", std::string_view(name) == "4000"}};
            // "tune_settings" is present on a tuned preset only; the others lack the member
            // instead of carrying null.
            if (preset["status"] == "tuned")
                preset["tune_settings"] = {{"freq", 525},
                                           {"volt", 1320},
                                           {"hashrate", 200000},
                                           {"modified", false},
                                           {"chains", Json::array({{{"freq", 525}, {"chips", {525, 530}}}})}};
            list.push_back(preset);
        }
        return jsonReply(200, list);
    }

    HttpResponse addApiKey(Call &call) const
    {
        const Json body = call.body();
        if (!body.is_object() || !body.value("key", Json()).is_string() ||
            body["key"].get<std::string>().empty())
            return errorReply(400, "key expected");
        // Adding an existing key replaces its description. The new key logs in from the next
        // request on.
        call.state.apiKeys.insert(QByteArray::fromStdString(body["key"].get<std::string>()),
                                  body.value("description", Json()));
        return jsonReply(200, Json::object());
    }

    HttpResponse deleteApiKey(Call &call) const
    {
        const Json body = call.body();
        // remove() both deletes the key and tells whether it was there. It stands last so that it
        // runs only on a proven string; a malformed body gives the same 404 as an unknown key.
        if (!body.is_object() || !body.value("key", Json()).is_string() ||
            !call.state.apiKeys.remove(QByteArray::fromStdString(body["key"].get<std::string>())))
            return errorReply(404, "no such key");
        return jsonReply(200, Json::object());
    }

    HttpResponse switchPool(Call &call) const
    {
        const Json body = call.body();
        // A missing or non-integer id becomes -1, so one range check refuses it together with ids
        // that are too large. On an empty list every id is refused.
        const qint64 index = body.is_object() && body.value("pool_id", Json()).is_number_integer()
                                 ? body["pool_id"].get<qint64>()
                                 : -1;
        if (index < 0 || index >= call.device.pools.size())
            return errorReply(400, "no such pool");
        // The chosen pool moves to the front and those before it shift down by one: id 2 of A, B,
        // C gives C, A, B. As ids are positions, they change too.
        call.device.pools.move(index, 0);
        return jsonReply(200, Json::object());
    }

    HttpResponse findMiner(Call &call) const
    {
        const Json body = call.body();
        // Takes a real JSON boolean only; 1 or "true" is refused.
        if (!body.is_object() || !body.value("on", Json()).is_boolean())
            return errorReply(400, "on expected");
        call.state.findMiner = body["on"].get<bool>();
        return jsonReply(200, Json::object());
    }

    HttpResponse setMining(Call &call, bool mining) const
    {
        // The flag lies on the shared record, and the summary and status read it from there, so
        // the next reply shows the new state at once.
        call.device.mining = mining;
        return jsonReply(200, Json::object());
    }
    HttpResponse start(Call &call) const { return setMining(call, true); }
    HttpResponse stop(Call &call) const { return setMining(call, false); }
    // Restart and reboot leave the device mining even if it was stopped before, with no time
    // offline in between.
    HttpResponse restart(Call &call) const { return setMining(call, true); }
    HttpResponse reboot(Call &call) const { return setMining(call, true); }

    HttpResponse factoryReset(Call &call) const
    {
        // Builds a whole new state but takes over three sections only. Network settings, tokens,
        // API keys, the tuned flag, and the record's password and pools survive the reset.
        const KelvoState fresh = initialState(call.device);
        call.state.miner = fresh.miner;
        call.state.ui = fresh.ui;
        call.state.regional = fresh.regional;
        return jsonReply(200, Json::object());
    }

    HttpResponse resetAutotune(Call &call) const
    {
        const Json body = call.body();
        // Compared as JSON, so only the boolean true passes; a missing member is null and is
        // refused.
        if (!body.is_object() || body.value("restart", Json()) != true)
            return errorReply(400, "restart expected");
        // From here on presets() lists no preset as tuned, and a stopped miner starts mining.
        call.state.tuned = false;
        call.device.mining = true;
        return jsonReply(200, Json::object());
    }

    HttpResponse removeFirmware(Call &) const { return jsonReply(200, Json{{"status", "removing"}}); }

    // The upload must be the archive under the file name "firmware.tar.gz" as an octet stream,
    // beside "keep_settings" = "true".
    HttpResponse updateFirmware(Call &call) const
    {
        const auto parts = multipartFormParts(call.request);
        if (!parts)
            return errorReply(400, "multipart form expected");
        bool archive = false;
        bool keepSettings = false;
        // Parts may come in any order and unknown ones are ignored. If a name is repeated, the
        // last part with it decides.
        for (const FormPart &part : *parts) {
            // Besides name and type, the data has to begin with the two bytes that open a gzip
            // stream; the rest is not unpacked.
            if (part.name == "file")
                archive = part.fileName == "firmware.tar.gz" &&
                          part.contentType == "application/octet-stream" && part.data.startsWith("\x1f\x8b");
            if (part.name == "keep_settings")
                keepSettings = part.data == "true";
        }
        if (!archive || !keepSettings)
            return errorReply(400, "firmware archive and keep_settings expected");
        return jsonReply(200, Json{{"status", "updating"}});
    }

    // A gzip-framed report naming the device and the issue.
    HttpResponse diagnosticReport(Call &call) const
    {
        const Json body = call.body();
        if (!body.is_object() || !body.value("issue", Json()).is_string())
            return errorReply(400, "issue expected");
        // The length is given because the literal contains a zero byte, at which the constructor
        // would otherwise stop.
        QByteArray report("\x1f\x8b\x08\x00", 4);
        report += "diagnostic report of " + call.device.address.toString().toLatin1() +
                  "\nissue: " + QByteArray::fromStdString(body["issue"].get<std::string>()) + '\n';
        // Each line adds nine bytes, eight hexadecimal digits and a line break, so the loop may
        // overshoot and the cut below trims it: from a 50-byte head to a size of 100, six lines
        // reach 104 and four bytes go. A size of 0 adds no lines and skips the cut, leaving just
        // the head; a size smaller than the head shortens the head itself.
        for (int line = 0; report.size() < call.device.reportSize; ++line)
            report += QByteArray::number(line, 16).rightJustified(8, '0') + '\n';
        if (call.device.reportSize > 0)
            report.truncate(call.device.reportSize);
        return HttpResponse{200, {{"Content-Type", "application/gzip"}}, report};
    }

    // Mutable, as http() is const. One mutex serves all devices of the family, so their API
    // requests are answered one at a time.
    mutable std::mutex _mutex;
    mutable QHash<QString, KelvoState> _states;
};

// Rows with false answer without a login: unlock(), which is how one is obtained, and the reads
// other than the settings. The order of rows does not matter, since no method and path pair occurs
// twice. Being the initialiser of a static member, the table may name the private handlers
// although it stands outside the class.
const std::array<Kelvo::Route, 24> Kelvo::routes{{
    {"POST", "/unlock", &Kelvo::unlock, false},
    {"GET", "/summary", &Kelvo::summary, false},
    {"GET", "/status", &Kelvo::status, false},
    {"GET", "/perf-summary", &Kelvo::perfSummary, false},
    {"GET", "/info", &Kelvo::info, false},
    {"GET", "/chains/factory-info", &Kelvo::factoryInfo, false},
    {"GET", "/layout", &Kelvo::layout, false},
    {"GET", "/metrics", &Kelvo::metrics, false},
    {"GET", "/autotune/presets", &Kelvo::presets, false},
    {"GET", "/settings", &Kelvo::getSettings, true},
    {"POST", "/settings", &Kelvo::updateSettings, true},
    {"POST", "/apikeys", &Kelvo::addApiKey, true},
    {"POST", "/apikeys/delete", &Kelvo::deleteApiKey, true},
    {"POST", "/mining/switch-pool", &Kelvo::switchPool, true},
    {"POST", "/system/reboot", &Kelvo::reboot, true},
    {"POST", "/mining/restart", &Kelvo::restart, true},
    {"POST", "/mining/start", &Kelvo::start, true},
    {"POST", "/mining/stop", &Kelvo::stop, true},
    {"POST", "/settings/factory-reset", &Kelvo::factoryReset, true},
    {"POST", "/firmware/remove", &Kelvo::removeFirmware, true},
    {"POST", "/firmware/update", &Kelvo::updateFirmware, true},
    {"POST", "/find-miner", &Kelvo::findMiner, true},
    {"POST", "/autotune/reset-all", &Kelvo::resetAutotune, true},
    {"POST", "/diag/report", &Kelvo::diagnosticReport, true},
}};

} // namespace

const Family &kelvoFamily()
{
    // One instance, made at the first call, serves every device of the family; what differs
    // between devices is kept in its hash by address.
    static const Kelvo family;
    return family;
}
