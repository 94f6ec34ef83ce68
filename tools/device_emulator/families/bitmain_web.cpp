/*
 * Answers the HTTP requests of emulated Antminers of both firmware generations.
 * AntminerWeb::answer() takes the lock, finds or creates the state of the device's address, checks
 * the digest credentials and only then looks up a handler by method, path and generation. Handlers
 * read and change two things: the shared DeviceRecord (pools, mining) and the AntminerState, which
 * holds what only this interface knows. A configuration write therefore shows up in later
 * configuration and statistics replies. Reboot and upgrade both go through restart().
 */
#include "families/bitmain_web.h"

#include "families/bitmain_series.h"
#include "protocols/http_digest.h"
#include "util/json/json.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrlQuery>
#include <array>

// What a stock Antminer keeps besides the shared device record.
struct AntminerState {
    // The uptime starts at three days plus the low 16 bits of the address in seconds, so that
    // devices differ but each start value can be predicted: an address ending in .1.5 adds 0x0105,
    // or 261 seconds. The work mode is derived from the record so that the two agree from the
    // start.
    explicit AntminerState(const DeviceRecord &device)
        : bootedAt(QDateTime::currentSecsSinceEpoch() - 3 * 86400 -
                   (device.address.toIPv4Address() & 0xffff)),
          workMode(device.mining ? QStringLiteral("0") : QStringLiteral("1"))
    { }

    // Each device has its own guard, so forgetting the nonces of one leaves the others' logins
    // alone.
    DigestGuard guard{"antMiner Configuration"};
    qint64 bootedAt; // seconds since the epoch
    bool blinking = false;
    bool fanCtrl = false;
    QString fanPwm = QStringLiteral("100");
    QString freq = QStringLiteral("675");
    QString workMode;
    QString freqLevel = QStringLiteral("100");
};

namespace {

// The generation a route belongs to: s for the newer JSON scripts, z for the older form scripts,
// both for paths they share.
enum class Series { both, s, z };

// What a handler gets to work with. It holds references only, so it must not outlive the answer()
// call that built it, whose lock also covers the state.
struct Call {
    const HttpRequest &request;
    DeviceRecord &device;
    AntminerState &state;
};

bool isOlderGeneration(const DeviceRecord &device)
{
    return olderSeriesOf(device) != nullptr;
}

// The body is JSON, but it is labelled "text/plain"; a client has to parse it without relying on
// the content type.
HttpResponse jsonReply(const Json &body)
{
    return HttpResponse{200, {{"Content-Type", "text/plain"}}, QByteArray::fromStdString(body.dump())};
}

HttpResponse textReply(const QByteArray &text)
{
    return HttpResponse{200, {{"Content-Type", "text/plain"}}, text};
}

// Derives a stable MAC from the IPv4 address: the fixed octets 02 and A3, then the four address
// bytes from the highest down. 0x0A000105 gives 02:A3:0A:00:01:05. Distinct IPv4 addresses thus
// get distinct MACs, and 02 marks the MAC as locally administered.
QString macOf(const DeviceRecord &device)
{
    const quint32 code = device.address.toIPv4Address();
    QStringList octets{QStringLiteral("02"), QStringLiteral("A3")};
    for (int shift = 24; shift >= 0; shift -= 8)
        octets << QStringLiteral("%1").arg((code >> shift) & 0xff, 2, 16, QLatin1Char('0')).toUpper();
    return octets.join(QLatin1Char(':'));
}

Json poolsOf(const DeviceRecord &device)
{
    Json pools = Json::array();
    for (const PoolRecord &pool : device.pools)
        pools.push_back({{"url", pool.url}, {"user", pool.user}, {"pass", pool.password}});
    return pools;
}

// Maps the platform to a control board name. An unknown or empty platform gets the same board as
// "aml".
QString subtypeOf(const QString &platform)
{
    static const std::array<std::pair<const char *, const char *>, 4> boards{{
        {"aml", "AMLCtrl_BHB42601"},
        {"bb", "BBCtrl_BHB42601"},
        {"cv", "CVCtrl_BHB56903"},
        {"xil", "zynq7007_BHB42601"},
    }};
    for (const auto &[name, subtype] : boards)
        if (platform == QLatin1String(name))
            return QString::fromLatin1(subtype);
    return QStringLiteral("AMLCtrl_BHB42601");
}

// Changes the work mode and the mining flag together. Both configuration writes go through here;
// setting workMode alone would leave the statistics showing the old rates. The comparison is on
// text, so only exactly "1" stops mining.
void setWorkMode(Call &call, const QString &mode)
{
    call.state.workMode = mode;
    call.device.mining = mode != QLatin1String("1");
}

qint64 elapsedSeconds(const AntminerState &state)
{
    return QDateTime::currentSecsSinceEpoch() - state.bootedAt;
}

HttpResponse rootPage(const Call &)
{
    return HttpResponse::html(200, "<!DOCTYPE html><html><head><title>Antminer</title></head><body>"
                                   "<div id=\"app\"></div></body></html>");
}

// Reports the stored values under the firmware's own "bitmain-" keys, which differ from the names
// the writes use: "freq" or "_ant_freq" is read back as "bitmain-freq".
HttpResponse minerConf(const Call &call)
{
    const AntminerState &state = call.state;
    Json conf{
        {"pools", poolsOf(call.device)},
        {"api-listen", true},
        {"api-network", true},
        {"api-groups", "A:stats:pools:devs:summary:version"},
        {"api-allow", "A:0/0,W:*"},
        {"bitmain-fan-ctrl", state.fanCtrl},
        {"bitmain-fan-pwm", state.fanPwm},
        {"bitmain-use-vil", true},
        {"bitmain-freq", state.freq},
        {"bitmain-voltage", "1400"},
        {"bitmain-ccdelay", "0"},
        {"bitmain-pwth", "0"},
        {"bitmain-work-mode", state.workMode},
        {"bitmain-freq-level", state.freqLevel},
    };
    // The device writes the file with blank lines before it.
    return textReply("\n\n" + QByteArray::fromStdString(conf.dump(1)));
}

// Accepts the whole list or nothing. A missing or malformed list gives nullopt, while an empty
// array is valid and gives an empty list, which then clears the device's pools.
std::optional<QList<PoolRecord>> readPools(const Json &pools)
{
    if (!pools.is_array())
        return std::nullopt;
    QList<PoolRecord> records;
    for (const Json &pool : pools) {
        // The object test has to come first, since value() throws on anything else. A missing key
        // yields null, which is not a string and so is refused like a wrong type.
        if (!pool.is_object() || !pool.value("url", Json()).is_string() ||
            !pool.value("user", Json()).is_string() || !pool.value("pass", Json()).is_string())
            return std::nullopt;
        records.append(
            {pool["url"].get<QString>(), pool["user"].get<QString>(), pool["pass"].get<QString>()});
    }
    return records;
}

// Lets a client send a setting as a string or as a number: both "100" and 100 are stored as the
// text 100. Dumping a string would keep its quotes.
QString textOf(const Json &value)
{
    return value.is_string() ? value.get<QString>() : QString::fromStdString(value.dump());
}

// The newer generation takes its configuration as JSON.
HttpResponse setSSeriesConf(Call &call)
{
    // With exceptions switched off, a malformed body parses to a discarded value that is not an
    // object, so the next test catches syntax errors as well as arrays and plain values.
    const Json conf = Json::parse(call.request.body.cbegin(), call.request.body.cend(), nullptr, false);
    if (!conf.is_object())
        return jsonReply({{"stats", "error"}, {"code", "M001"}, {"msg", "Illegal json format"}});
    // The pools are checked before anything is stored, so a refused request leaves the device as
    // it was.
    const auto pools = readPools(conf.value("pools", Json()));
    if (!pools)
        return jsonReply({{"stats", "error"}, {"code", "M002"}, {"msg", "Invalid pools"}});
    call.device.pools = *pools;
    call.state.fanCtrl = conf.value("fan-customize-value", false);
    call.state.fanPwm = textOf(conf.value("fan-customize-switch", Json("100")));
    // The mode and frequency settings are optional; one that is left out keeps its stored value.
    if (conf.contains("miner-mode"))
        setWorkMode(call, textOf(conf["miner-mode"]));
    if (conf.contains("freq-level"))
        call.state.freqLevel = textOf(conf["freq-level"]);
    if (conf.contains("freq"))
        call.state.freq = textOf(conf["freq"]);
    return jsonReply({{"stats", "success"}, {"code", "M000"}, {"msg", "OK!"}});
}

// The older generation takes "_ant_…" form fields and answers in plain text.
HttpResponse setZSeriesConf(Call &call)
{
    const QUrlQuery form(QString::fromUtf8(call.request.body));
    // Full decoding turns percent escapes back into characters, so a pool URL sent with "%3A" is
    // stored with a colon.
    const auto field = [&](const QString &key) { return form.queryItemValue(key, QUrl::FullyDecoded); };
    QList<PoolRecord> pools;
    // All three slots must be present, from "_ant_pool1url" to "_ant_pool3url". An unused slot is
    // sent with an empty value, and a missing user or password becomes empty text. The pools
    // gather in a local list, so an error at a later slot changes nothing on the device.
    for (int slot = 1; slot <= 3; ++slot) {
        const QString prefix = QStringLiteral("_ant_pool%1").arg(slot);
        if (!form.hasQueryItem(prefix + QStringLiteral("url")))
            return textReply("error");
        pools.append({field(prefix + QStringLiteral("url")), field(prefix + QStringLiteral("user")),
                      field(prefix + QStringLiteral("pw"))});
    }
    call.device.pools = pools;
    call.state.fanCtrl = field(QStringLiteral("_ant_fan_customize_value")) == QLatin1String("true");
    call.state.fanPwm = field(QStringLiteral("_ant_fan_customize_switch"));
    if (form.hasQueryItem(QStringLiteral("_ant_miner_mode")))
        setWorkMode(call, field(QStringLiteral("_ant_miner_mode")));
    if (form.hasQueryItem(QStringLiteral("_ant_freq_level")))
        call.state.freqLevel = field(QStringLiteral("_ant_freq_level"));
    if (form.hasQueryItem(QStringLiteral("_ant_freq")))
        call.state.freq = field(QStringLiteral("_ant_freq"));
    return textReply("ok");
}

HttpResponse systemInfo(const Call &call)
{
    Json info{
        {"minertype", call.device.model},
        {"nettype", "DHCP"},
        {"netdevice", "eth0"},
        {"macaddr", macOf(call.device)},
        {"hostname", "Antminer"},
        {"ipaddress", call.device.address.toString()},
        {"netmask", "255.255.255.0"},
        {"gateway", ""},
        {"dnsservers", ""},
        {"system_mode", "GNU/Linux"},
        {"system_kernel_version", "Linux 4.9.113 #1 SMP PREEMPT"},
        {"system_filesystem_version", call.device.firmware},
        {"firmware_type", "Release"},
    };
    // The key itself is absent on the newer generation, not just empty.
    if (isOlderGeneration(call.device))
        info["cgminer_version"] = "4.9.0";
    return jsonReply(info);
}

HttpResponse minerType(const Call &call)
{
    return jsonReply({{"miner_type", call.device.model},
                      {"subtype", subtypeOf(call.device.platform)},
                      {"fw_version", call.device.firmware}});
}

// Reports three chains that share a fixed 104000 GH/s, about 34666.67 each, or 0 when the device
// is not mining. Each rate is varied on its own, so the chains' real rates need not add up to
// "rate_5s". The temperatures do not depend on mining.
HttpResponse sSeriesStats(const Call &call)
{
    const bool mining = call.device.mining;
    const double average = mining ? 104000.0 : 0.0;
    Json chains = Json::array();
    for (int index = 0; index < 3; ++index)
        chains.push_back(
            {{"index", index},
             {"freq_avg", 500},
             {"rate_ideal", average / 3},
             {"rate_real", jitter(average / 3)},
             {"asic_num", 126},
             {"temp_pic", Json::array({40, 40, 45, 45})},
             {"temp_pcb", Json::array({readingFrom(48), readingFrom(48), readingFrom(52), readingFrom(52)})},
             {"temp_chip", Json::array({readingFrom(60), readingFrom(60), readingFrom(66), readingFrom(66)})},
             {"hw", 12},
             {"sn", "REDACTED"}});
    const int fan = mining ? 5400 : 1200;
    // "STATUS" is a plain object here, whereas the older generation wraps it in an array of one.
    // The mode and level are kept as text and sent as numbers; text that is no number is sent as
    // 0.
    Json stats{
        {"STATUS",
         {{"STATUS", "S"},
          {"when", QDateTime::currentSecsSinceEpoch()},
          {"Msg", "stats"},
          {"api_version", "1.0.0"}}},
        {"INFO",
         {{"miner_version", "49.0.1.3"}, {"CompileTime", call.device.firmware}, {"type", call.device.model}}},
        {"STATS", Json::array({{{"elapsed", elapsedSeconds(call.state)},
                                {"rate_5s", jitter(average)},
                                {"rate_avg", average},
                                {"rate_ideal", 104000.0},
                                {"rate_unit", "GH/s"},
                                {"chain_num", 3},
                                {"fan_num", 4},
                                {"fan", Json::array({fan, fan + 60, fan + 120, fan + 180})},
                                {"hwp_total", 0.0012},
                                {"miner-mode", call.state.workMode.toInt()},
                                {"freq-level", call.state.freqLevel.toInt()},
                                {"chain", chains}}})},
    };
    return jsonReply(stats);
}

// Needs a device of the older generation, because the series pointer is dereferenced unchecked.
// The route table guarantees this by listing the handler under Series::z.
HttpResponse zSeriesStats(const Call &call)
{
    Json stats{
        {"STATUS", Json::array({{{"STATUS", "S"},
                                 {"When", QDateTime::currentSecsSinceEpoch()},
                                 {"Code", 70},
                                 {"Msg", "CGMiner stats"},
                                 {"Description", "cgminer 4.9.0"}}})},
        {"STATS", olderStatsEntries(call.device, *olderSeriesOf(call.device), elapsedSeconds(call.state))},
        {"id", 1},
    };
    return jsonReply(stats);
}

HttpResponse sSeriesBlinkStatus(const Call &call)
{
    return jsonReply({{"blink", call.state.blinking}});
}

// The newer generation switches with {"blink": on}; the older with "action=…" and tells the
// state. Each answers the other's request without doing anything.
HttpResponse blink(Call &call)
{
    const QByteArray &body = call.request.body;
    if (isOlderGeneration(call.device)) {
        // The whole body must match. Any other body leaves the signal unchanged and just gets the
        // current state back, which stands in for the newer generation's separate status script.
        if (body == "action=startBlink" || body == "action=stopBlink")
            call.state.blinking = body == "action=startBlink";
        return jsonReply({{"isBlinking", call.state.blinking}});
    }
    const Json request = Json::parse(body.cbegin(), body.cend(), nullptr, false);
    // Only a JSON boolean is taken; {"blink": 1} is answered with B001.
    if (!request.is_object() || !request.value("blink", Json()).is_boolean())
        return jsonReply({{"code", "B001"}, {"msg", "Illegal request"}});
    call.state.blinking = request["blink"].get<bool>();
    return jsonReply({{"code", "B000"}, {"msg", "OK"}});
}

// Brings the device to its state after a start: uptime 0, locate signal off, no known nonces.
// Pools, work mode and frequency settings survive.
void restart(AntminerState &state)
{
    state.bootedAt = QDateTime::currentSecsSinceEpoch();
    state.blinking = false;
    state.guard.forgetNonces();
}

HttpResponse reboot(Call &call)
{
    restart(call.state);
    return HttpResponse::dropped();
}

HttpResponse upgrade(Call &call)
{
    // The file name must not be empty, so a form submitted without a chosen file is refused.
    static const QRegularExpression datafile(QStringLiteral("name=\"datafile\"; filename=\"([^\"]+)\""));
    const bool multipart = call.request.header("Content-Type")
                               .value_or(QByteArray())
                               .startsWith("multipart/form-data; boundary=");
    // Only the first 4096 bytes are searched, which spares converting a whole firmware image to
    // text. The part header with the file name has to lie within them.
    const auto match = datafile.match(QString::fromLatin1(call.request.body.left(4096)));
    if (!multipart || !match.hasMatch())
        return jsonReply({{"stats", "error"}, {"code", "U001"}, {"msg", "No firmware file"}});
    // The device flashes the file and starts again.
    restart(call.state);
    return jsonReply({{"stats", "success"}, {"code", "U000"}, {"msg", "Upgrade started"}});
}

struct Route {
    const char *method;
    const char *path;
    Series series;
    HttpResponse (*handler)(Call &);
};

// Handlers that only read take the call as it is.
template <HttpResponse (*read)(const Call &)>
HttpResponse reading(Call &call)
{
    // The handler is a template argument, so each read function gets its own plain function that
    // fits Route::handler, and keeps its const parameter.
    return read(call);
}

// Searched from the top, with exact matches on method and path. The configuration write appears
// twice, once per generation; a path that belongs to the other generation ends in "not found".
constexpr auto routes = std::to_array<Route>({
    {"GET", "/", Series::both, reading<rootPage>},
    {"GET", "/cgi-bin/get_miner_conf.cgi", Series::both, reading<minerConf>},
    {"POST", "/cgi-bin/set_miner_conf.cgi", Series::s, setSSeriesConf},
    {"POST", "/cgi-bin/set_miner_conf.cgi", Series::z, setZSeriesConf},
    {"GET", "/cgi-bin/get_system_info.cgi", Series::both, reading<systemInfo>},
    {"GET", "/cgi-bin/miner_type.cgi", Series::s, reading<minerType>},
    {"GET", "/cgi-bin/stats.cgi", Series::s, reading<sSeriesStats>},
    {"GET", "/cgi-bin/miner_stats.cgi", Series::z, reading<zSeriesStats>},
    {"GET", "/cgi-bin/get_blink_status.cgi", Series::s, reading<sSeriesBlinkStatus>},
    {"POST", "/cgi-bin/blink.cgi", Series::both, blink},
    {"GET", "/cgi-bin/reboot.cgi", Series::both, reboot},
    {"POST", "/cgi-bin/upgrade.cgi", Series::both, upgrade},
});

} // namespace

AntminerWeb::AntminerWeb() = default;
AntminerWeb::~AntminerWeb() = default;

HttpResponse AntminerWeb::answer(const HttpRequest &request, DeviceRecord &device) const
{
    // Held until the handler returns, so requests to all devices of this object run one after
    // another and handlers need no locking for the state.
    const std::lock_guard lock(_mutex);
    AntminerState &state = stateOf(device);
    // The check comes before routing, so even an unknown path is challenged first. A stale verdict
    // is passed on as true: in digest authentication this tells the client to repeat the request
    // with the new nonce instead of asking for the password again.
    switch (state.guard.check(request, device.login, device.password)) {
    case DigestGuard::Verdict::accepted:
        break;
    case DigestGuard::Verdict::stale:
        return digestChallengeReply(state.guard, true);
    case DigestGuard::Verdict::absent:
    case DigestGuard::Verdict::rejected:
        return digestChallengeReply(state.guard, false);
    }
    const Series series = isOlderGeneration(device) ? Series::z : Series::s;
    Call call{request, device, state};
    for (const Route &route : routes)
        if (request.method == route.method && request.path == route.path &&
            (route.series == Series::both || route.series == series))
            return route.handler(call);
    return HttpResponse::notFound();
}

// Creates the state at the first request from an address, so the initial uptime counts from then.
// The caller must hold the mutex. The reference stays valid when the hash grows, as the hash
// stores pointers to the states.
AntminerState &AntminerWeb::stateOf(const DeviceRecord &device) const
{
    auto &state = _states[device.address.toString()];
    if (!state)
        state = std::make_shared<AntminerState>(device);
    return *state;
}
