/*
 * Turns the replies of the stock web pages into records, and a configuration back into the bodies
 * that the two firmware generations accept. The fromJson readers take required members through
 * helpers that throw and optional ones through helpers that give no value; the Z-series statistics
 * are read by way of text instead. A configuration comes in through AntminerConfDto::fromJson,
 * gets new pools from copyWith and goes out through toJson, or through toZSeriesForm, which builds
 * on toJson. toReadJson gives the read form for keeping. The functions share no mutable state, so
 * their order matters only where one takes another's result.
 */
#include "device_api/device_apis/bitmain/bitmain_replies.h"

#include "device_api/device_api.h"
#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"
#include "exceptions/app_exception.h"
#include "util/decimal_integer.h"
#include "util/json/json_helpers.h"
#include "util/json/wire_record.h"

#include <array>
#include <limits>
#include <stdexcept>

namespace {

// Gives messages such as: AntminerPoolDto: missing or unreadable "url". Since it does not return,
// the callers can use their pointer right after the check.
[[noreturn]] void unreadable(const char *record, std::string_view key)
{
    throw std::invalid_argument(std::string(record) + ": missing or unreadable \"" + std::string(key) + '"');
}

// The pages' and stats' optional members: one that is missing, null or of another kind is
// absent, and whole numbers are cut from any number.
constexpr wire_record::Policy lenient{.otherKind = wire_record::Fault::absent,
                                      .wholes = wire_record::Wholes::truncated};

template <typename T>
std::optional<T> lenientMember(const Json &json, std::string_view key)
{
    return wire_record::readMember<std::optional<T>, lenient>(json, key);
}

std::optional<int> truncatedInt(const Json &value)
{
    // The range is checked before the cast, so 61.8 gives 61 and 3000000000 gives no value instead
    // of a wrapped one.
    const auto number = wire_record::wholeOf(value, lenient.wholes);
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

// A list of numbers, each cut to an integer; absent unless every element is a number.
std::optional<std::vector<int>> optionalIntList(const Json &json, std::string_view key)
{
    const Json *value = json_helpers::find(json, key);
    if (!value || !value->is_array())
        return std::nullopt;
    // An empty array gives a list that is present but empty. One bad element drops the whole list
    // rather than being skipped, so an index here is also the index in the reply.
    std::vector<int> numbers;
    for (const Json &element : *value) {
        const auto number = truncatedInt(element);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

// The text of any present value: a text as it is, anything else as its JSON (675, true).
std::optional<QString> forcedText(const Json &json, std::string_view key)
{
    const Json *value = json_helpers::find(json, key);
    // Null counts as absent, so it does not turn into a text that would be written back as a
    // setting.
    if (!value || value->is_null())
        return std::nullopt;
    return cgminer_fields::anyText(*value);
}

// An empty text passes, so a pool slot with "" for its url stays readable; a number such as 0 does
// not pass.
QString requiredText(const Json &json, std::string_view key, const char *record)
{
    const Json *value = json_helpers::find(json, key);
    if (!value || !value->is_string())
        unreadable(record, key);
    return value->get<QString>();
}

// The reference points into json, so the caller's document has to outlive it. The same holds for
// requiredList.
const Json &requiredObject(const Json &json, std::string_view key, const char *record)
{
    const Json *value = json_helpers::find(json, key);
    if (!value || !value->is_object())
        unreadable(record, key);
    return *value;
}

const Json &requiredList(const Json &json, std::string_view key, const char *record)
{
    const Json *value = json_helpers::find(json, key);
    if (!value || !value->is_array())
        unreadable(record, key);
    return *value;
}

std::optional<std::vector<AntminerSSeriesChainStats>> chainsOf(const Json &json)
{
    const Json *value = json_helpers::find(json, "chain");
    if (!value || !value->is_array())
        return std::nullopt;
    std::vector<AntminerSSeriesChainStats> chains;
    for (const Json &chain : *value) {
        // One element that is no object makes the whole list absent. An object without
        // temperatures still gets its entry, with both lists absent, so the boards keep their
        // positions.
        if (!chain.is_object())
            return std::nullopt;
        chains.push_back({optionalIntList(chain, "temp_chip"), optionalIntList(chain, "temp_pcb")});
    }
    return chains;
}

// A value of the Z-series reply by its text: a text as it is, a number by its JSON, a
// missing key as "null".
QString zText(const Json &entry, const char *key)
{
    const Json *value = json_helpers::find(entry, key);
    // "null" reads as neither a real nor an integer, so a missing key ends the same way as an
    // unreadable value.
    if (!value)
        return QStringLiteral("null");
    return cgminer_fields::anyText(*value);
}

std::optional<int> decimalInteger(const QString &text)
{
    // Checked against the range of int before narrowing: "4200" gives 4200, "3000000000" gives no
    // value.
    const auto number = parseDecimalInteger(text);
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

double zReal(const Json &entry, const char *key)
{
    bool ok = false;
    const double number = zText(entry, key).toDouble(&ok);
    if (!ok)
        unreadable("AntminerZSeriesStatsDto", key);
    return number;
}

// The keys' values that read as decimal integers, in order.
template <std::size_t N>
std::vector<int> zIntegers(const Json &entry, const std::array<const char *, N> &keys)
{
    std::vector<int> numbers;
    // Unreadable values are skipped, so positions shift: with just fan3 "4200" and fan6 "4320"
    // readable the result is [4200, 4320], and an index does not tell the fan's number.
    for (const char *key : keys)
        if (const auto number = decimalInteger(zText(entry, key)))
            numbers.push_back(*number);
    return numbers;
}

} // namespace

AntminerPoolDto AntminerPoolDto::fromJson(const Json &json)
{
    constexpr const char *record = "AntminerPoolDto";
    // The values are matched to the members by position. All three are texts, so a changed order
    // here or in the struct would compile and mix them up.
    return {requiredText(json, "url", record), requiredText(json, "user", record),
            requiredText(json, "pass", record)};
}

Json AntminerPoolDto::toJson() const
{
    return Json{{"url", url}, {"user", user}, {"pass", pass}};
}

AntminerPoolDto AntminerPoolDto::fromMinerPool(const MinerPool &pool)
{
    // Also by position: the worker becomes user and the password becomes pass. toMinerPool is the
    // reverse.
    return {pool.url, pool.worker, pool.password};
}

MinerPool AntminerPoolDto::toMinerPool() const
{
    return {.url = url, .worker = user, .password = pass};
}

AntminerConfDto AntminerConfDto::fromJson(const Json &json)
{
    std::vector<AntminerPoolDto> pools;
    // One unreadable slot fails the whole configuration. Skipping it would move the later pools
    // up, and toZSeriesForm numbers the slots by position.
    for (const Json &pool : requiredList(json, "pools", "AntminerConfDto"))
        pools.push_back(AntminerPoolDto::fromJson(pool));
    // The switches have to be JSON booleans: "true" as a text reads as absent. The forced texts
    // take numbers too, so a frequency of 675 or "675" gives the same record.
    return {
        .apiListen = lenientMember<bool>(json, "api-listen"),
        .apiNetwork = lenientMember<bool>(json, "api-network"),
        .apiGroups = lenientMember<QString>(json, "api-groups"),
        .apiAllow = lenientMember<QString>(json, "api-allow"),
        .useVil = lenientMember<bool>(json, "bitmain-use-vil"),
        .freq = forcedText(json, "bitmain-freq"),
        .fanCtrl = lenientMember<bool>(json, "bitmain-fan-ctrl"),
        .fanPwm = forcedText(json, "bitmain-fan-pwm"),
        .voltage = forcedText(json, "bitmain-voltage"),
        .ccdelay = forcedText(json, "bitmain-ccdelay"),
        .pwth = forcedText(json, "bitmain-pwth"),
        .workMode = forcedText(json, "bitmain-work-mode"),
        .freqLevel = forcedText(json, "bitmain-freq-level"),
        .pools = std::move(pools),
    };
}

Json AntminerConfDto::toReadJson() const
{
    // A value that came as the number 675 goes out as the text "675". fromJson reads both alike,
    // so the record survives being stored and read again.
    Json json = Json::object();
    json_helpers::putIfPresent(json, "api-listen", apiListen);
    json_helpers::putIfPresent(json, "api-network", apiNetwork);
    json_helpers::putIfPresent(json, "api-groups", apiGroups);
    json_helpers::putIfPresent(json, "api-allow", apiAllow);
    json_helpers::putIfPresent(json, "bitmain-use-vil", useVil);
    json_helpers::putIfPresent(json, "bitmain-freq", freq);
    json_helpers::putIfPresent(json, "bitmain-fan-ctrl", fanCtrl);
    json_helpers::putIfPresent(json, "bitmain-fan-pwm", fanPwm);
    json_helpers::putIfPresent(json, "bitmain-voltage", voltage);
    json_helpers::putIfPresent(json, "bitmain-ccdelay", ccdelay);
    json_helpers::putIfPresent(json, "bitmain-pwth", pwth);
    json_helpers::putIfPresent(json, "bitmain-work-mode", workMode);
    json_helpers::putIfPresent(json, "bitmain-freq-level", freqLevel);
    json["pools"] = pools;
    return json;
}

Json AntminerConfDto::toJson() const
{
    // The api settings, use-vil, voltage, ccdelay and pwth have no place in this form; toReadJson
    // is the one that keeps them.
    Json json{
        {"nobeeper", false},
        {"notempoverctrl", false},
        {"fan-customize-value", fanCtrl.value_or(false)},
        {"fan-customize-switch", fanPwm.value_or(QString())},
    };
    // These three are left out when absent, whereas the fan entries above go out with a default,
    // so the device gets no invented mode or frequency.
    json_helpers::putIfPresent(json, "miner-mode", workMode);
    json_helpers::putIfPresent(json, "freq-level", freqLevel);
    json_helpers::putIfPresent(json, "freq", freq);
    json["pools"] = pools;
    return json;
}

QString AntminerConfDto::toZSeriesForm() const
{
    constexpr std::size_t formPools = 3;
    // Has to come before the loop, which indexes the first three pools unchecked. Pools after the
    // third are not sent.
    if (pools.size() < formPools)
        throw std::invalid_argument("the Z-series configuration form needs three pools");
    Json form = Json::object();
    for (std::size_t i = 0; i < formPools; ++i) {
        // The first pool, i = 0, gives "_ant_pool1url", "_ant_pool1user" and "_ant_pool1pw"; the
        // password key ends in "pw", not "pass" as in the JSON form.
        const std::string slot = "_ant_pool" + std::to_string(i + 1);
        form[slot + "url"] = pools[i].url;
        form[slot + "user"] = pools[i].user;
        form[slot + "pw"] = pools[i].pass;
    }
    // Kept in a variable because items() refers to the object it is called on, and a temporary
    // could be gone while the loop runs.
    const Json written = toJson();
    for (const auto &[key, value] : written.items()) {
        // The pools are already in the form as numbered slots.
        if (key == "pools")
            continue;
        // "fan-customize-value" becomes "_ant_fan_customize_value" and "freq" becomes "_ant_freq".
        form["_ant_" +
             QString::fromStdString(key).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString()] = value;
    }
    return DeviceApi::createUrlEncodedForm(form);
}

AntminerConfDto AntminerConfDto::copyWith(std::vector<AntminerPoolDto> newPools) const
{
    // The new list replaces the old one as a whole, so it has to hold every slot to be kept, in
    // order; the other settings stay as read.
    AntminerConfDto copy = *this;
    copy.pools = std::move(newPools);
    return copy;
}

AntminerConfigResponseDto AntminerConfigResponseDto::fromJson(const Json &json)
{
    constexpr const char *record = "AntminerConfigResponseDto";
    // A plain-text answer, wrapped as {"response": …}, has none of these keys and throws, so it
    // cannot pass for an accepted write.
    return {requiredText(json, "stats", record), requiredText(json, "code", record),
            requiredText(json, "msg", record)};
}

AntminerSSeriesStatsDto AntminerSSeriesStatsDto::fromJson(const Json &json)
{
    constexpr const char *record = "AntminerSSeriesStatsDto";
    const Json &info = requiredObject(json, "INFO", record);
    AntminerSSeriesStatsDto stats{.info = {
                                      .minerVersion = requiredText(info, "miner_version", record),
                                      .compileTime = requiredText(info, "CompileTime", record),
                                      .type = requiredText(info, "type", record),
                                  }};
    // An empty list is accepted and leaves stats empty, so a user of the first entry has to check
    // for one. An entry that is no object throws, while a missing value inside an entry just stays
    // absent.
    for (const Json &entry : requiredList(json, "STATS", record)) {
        if (!entry.is_object())
            unreadable(record, "STATS");
        stats.stats.push_back({
            .elapsed = lenientMember<qint64>(entry, "elapsed"),
            .rateAvg = lenientMember<double>(entry, "rate_avg"),
            .rateUnit = lenientMember<QString>(entry, "rate_unit"),
            .rate5s = lenientMember<double>(entry, "rate_5s"),
            .fan = optionalIntList(entry, "fan"),
            .chain = chainsOf(entry),
        });
    }
    return stats;
}

AntminerZSeriesStatsDto AntminerZSeriesStatsDto::fromJson(const Json &json)
{
    const Json *stats = json_helpers::find(json, "STATS");
    // A list with a single entry is refused here, before the second one is indexed.
    if (!stats || !stats->is_array() || stats->size() < 2)
        throw AppException(QStringLiteral("json is not AntminerZSeriesStatsDto"));
    const Json &entry = (*stats)[1];
    // When no fan has a readable speed, the record says absent instead of holding an empty list.
    auto fans = zIntegers(entry, std::array{"fan1", "fan2", "fan3", "fan4", "fan5", "fan6"});
    // The two rates throw when unreadable, while an unreadable "Elapsed" is just absent. It is
    // parsed without narrowing to int, unlike the fan speeds.
    return {
        .elapsed = parseDecimalInteger(zText(entry, "Elapsed")),
        .hashrateAvg = zReal(entry, "GHS av"),
        .hashrate5s = zReal(entry, "GHS 5s"),
        .fans = fans.empty() ? std::nullopt : std::optional(std::move(fans)),
        .chipTemp = TempRangeDto::fromIntList(cgminer_fields::chainTemperatures(entry, "temp2_")),
        .boardTemp = TempRangeDto::fromIntList(cgminer_fields::chainTemperatures(entry, "temp")),
        .totalConsumption = cgminer_fields::chainConsumption(entry),
        .chainRateSum = cgminer_fields::chainSum(entry, "chain_rate"),
    };
}

AntminerSystemInfoDto AntminerSystemInfoDto::fromJson(const Json &json)
{
    constexpr const char *record = "AntminerSystemInfoDto";
    // A missing or oddly typed cgminer version or hostname leaves the rest usable; the other three
    // throw.
    return {
        .minertype = requiredText(json, "minertype", record),
        .macaddr = requiredText(json, "macaddr", record),
        .cgminerVersion = lenientMember<QString>(json, "cgminer_version"),
        .systemFilesystemVersion = requiredText(json, "system_filesystem_version", record),
        .hostname = lenientMember<QString>(json, "hostname"),
    };
}

MinerTypeDto MinerTypeDto::fromJson(const Json &json)
{
    constexpr const char *record = "MinerTypeDto";
    return {requiredText(json, "miner_type", record), requiredText(json, "subtype", record),
            requiredText(json, "fw_version", record)};
}

std::optional<QString> MinerTypeDto::platform() const
{
    static constexpr std::array<std::pair<const char *, const char *>, 4> boards{{
        {"AMLCtrl", "aml"},
        {"BBCtrl", "bb"},
        {"CVCtrl", "cv"},
        {"zynq7007", "xil"},
    }};
    // The match is case-sensitive and may sit anywhere in the subtype: "AMLCtrl_X" gives "aml",
    // "amlctrl" gives none. The table's order decides if several marks occur.
    for (const auto &[mark, platform] : boards)
        if (subtype.contains(QLatin1String(mark)))
            return QString::fromLatin1(platform);
    return std::nullopt;
}
