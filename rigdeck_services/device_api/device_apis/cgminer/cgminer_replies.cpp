/*
 * Turns a decoded reply object into the typed record of its command. Each reply reader takes the
 * STATUS list first and then the payload under the command's key, leaving the payload absent when
 * the key is missing. An error status is only stored here: CgMinerApi checks it after the reader
 * returns, so a reader must get through an error reply without a payload for the device's message
 * to be reported. A reader that throws ends the command before that check.
 */
#include "device_api/device_apis/cgminer/cgminer_replies.h"

#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"
#include "util/json/json_helpers.h"

#include <algorithm>
#include <cmath>

using namespace cgminer_fields;

namespace {

// The payload under `key` read with `read`; absent when the reply lacks the key.
template <typename T, typename Read>
std::optional<T> payload(const Json &reply, std::string_view key, Read read)
{
    // A null under the key still counts as found and goes to `read`; only a missing key gives
    // nothing.
    const auto found = reply.find(key);
    if (found == reply.end())
        return std::nullopt;
    return read(*found);
}

} // namespace

// "EMPTY" is not an error to isError(), so a reply with an unreadable status still delivers its
// payload.
CgminerRequestStatusDto CgminerRequestStatusDto::empty()
{
    return {.status = QStringLiteral("EMPTY"), .msg = QStringLiteral("Parsing error")};
}

CgminerRequestStatusDto CgminerRequestStatusDto::fromJson(const Json &json)
{
    return {
        .status = requiredText(json, "STATUS"),
        .when = optionalWhole(json, "When"),
        .code = optionalWhole(json, "Code"),
        .msg = optionalText(json, "Msg"),
        .description = optionalText(json, "Description"),
    };
}

Json CgminerRequestStatusDto::toJson() const
{
    return Json{
        {"STATUS", status}, {"When", when}, {"Code", code}, {"Msg", msg}, {"Description", description}};
}

std::vector<CgminerRequestStatusDto> CgminerResponseDto::parseStatus(const Json &reply)
{
    // The kind is tested first, so a reply that is no object ends at the "EMPTY" entry.
    const auto found = reply.is_object() ? reply.find("STATUS") : reply.end();
    if (found != reply.end() && found->is_array()) {
        // An empty list stays empty and gets no "EMPTY" entry; the status check then finds no
        // error in it.
        std::vector<CgminerRequestStatusDto> entries;
        for (const Json &element : *found) {
            if (!element.is_object())
                throw std::invalid_argument("a STATUS entry that is no object");
            entries.push_back(CgminerRequestStatusDto::fromJson(element));
        }
        return entries;
    }
    if (found != reply.end() && found->is_object()) {
        // A lone object is read leniently, a list strictly: {"Code": 7} falls through to the
        // "EMPTY" entry, while [{"Code": 7}] throws for want of "STATUS".
        try {
            return {CgminerRequestStatusDto::fromJson(*found)};
        } catch (const std::exception &) { }
    }
    return {CgminerRequestStatusDto::empty()};
}

CgminerResponseDto CgminerResponseDto::fromJson(const Json &reply)
{
    return {parseStatus(reply)};
}

CgminerPoolInfoDto CgminerPoolInfoDto::fromJson(const Json &json)
{
    // Designated initialisers must follow the declaration order of the struct, so a new field goes
    // in the same place in both.
    return {
        .pool = requiredWhole(json, "POOL"),
        .url = requiredText(json, "URL"),
        .status = requiredText(json, "Status"),
        .priority = optionalWhole(json, "Priority"),
        .quota = optionalWhole(json, "Quota"),
        .longPoll = optionalText(json, "Long Poll"),
        .getworks = requiredWhole(json, "Getworks"),
        .accepted = requiredWhole(json, "Accepted"),
        .rejected = requiredWhole(json, "Rejected"),
        .works = optionalWhole(json, "Works"),
        .discarded = optionalWhole(json, "Discarded"),
        .stale = optionalWhole(json, "Stale"),
        .getFailures = optionalWhole(json, "Get Failures"),
        .remoteFailures = optionalWhole(json, "Remote Failures"),
        .user = requiredText(json, "User"),
        .lastShareTime = optionalDate(json, "Last Share Time"),
        .diff1Shares = optionalWhole(json, "Diff1 Shares"),
        .proxyType = optionalText(json, "Proxy Type"),
        .proxy = optionalText(json, "Proxy"),
        .difficultyAccepted = optionalReal(json, "Difficulty Accepted"),
        .difficultyRejected = optionalReal(json, "Difficulty Rejected"),
        .difficultyStale = optionalReal(json, "Difficulty Stale"),
        .lastShareDifficulty = optionalReal(json, "Last Share Difficulty"),
        .workDifficulty = optionalReal(json, "Work Difficulty"),
        .hasStratum = optionalBool(json, "Has Stratum"),
        .stratumActive = optionalBool(json, "Stratum Active"),
        .stratumUrl = optionalText(json, "Stratum URL"),
        .stratumDifficulty = optionalReal(json, "Stratum Difficulty"),
        .hasGbt = optionalBool(json, "Has GBT"),
        .bestShare = optionalReal(json, "Best Share"),
        .poolRejectedPercent = optionalReal(json, "Pool Rejected%"),
        .poolStalePercent = optionalReal(json, "Pool Stale%"),
        .badWork = optionalWhole(json, "Bad Work"),
        .currentBlockHeight = optionalWhole(json, "Current Block Height"),
        .currentBlockVersion = optionalWhole(json, "Current Block Version"),
    };
}

MinerPool CgminerPoolInfoDto::toMinerPool() const
{
    return {.url = url, .worker = user, .password = QString()};
}

CgminerDevDetailsEntryDto CgminerDevDetailsEntryDto::fromJson(const Json &json)
{
    // Only the device path may be missing; an entry without, say, "Kernel" throws.
    return {
        .devDetails = requiredWhole(json, "DEVDETAILS"),
        .name = requiredText(json, "Name"),
        .id = requiredWhole(json, "ID"),
        .driver = requiredText(json, "Driver"),
        .kernel = requiredText(json, "Kernel"),
        .model = requiredText(json, "Model"),
        .devicePath = optionalText(json, "Device Path"),
    };
}

CgminerCommonSummaryDto CgminerCommonSummaryDto::fromJson(const Json &value)
{
    // An empty list reads as an empty object and gives a record with nothing set. The conditional
    // yields a temporary copy, which the reference keeps alive until the function returns; no
    // pointer into it may outlive the call.
    const Json &summary = value.is_array() ? (value.empty() ? Json::object() : value.front()) : value;
    if (!summary.is_object())
        throw std::invalid_argument("a SUMMARY that is no object");
    // Lenient: a value of another kind, such as "n/a", counts as absent and does not fail the
    // record.
    const auto number = [&](const char *key) -> std::optional<double> {
        const auto found = summary.find(key);
        return found != summary.end() && found->is_number() ? std::optional(found->get<double>())
                                                            : std::nullopt;
    };
    // The first family of rates present gives the unit; a rate that is no number is absent.
    struct RateKeys {
        const char *average, *lastMinute, *lastFiveMinutes;
        HrMeasureEnum unit;
    };
    static constexpr auto rateKeys = std::to_array<RateKeys>({
        {"GHS av", "GHS 1m", "GHS 5m", HrMeasureEnum::gHs},
        {"MHS av", "MHS 1m", "MHS 5m", HrMeasureEnum::mHs},
    });
    CgminerCommonSummaryDto result;
    for (const RateKeys &keys : rateKeys) {
        // The average's key alone selects the family, whatever its value. With "GHS av": "n/a" and
        // "MHS av": 5 the unit is GH/s, the average is absent and the MHS keys are never read;
        // "MHS 5m" without "MHS av" gives no rate.
        if (!summary.contains(keys.average))
            continue;
        const auto normalised = [&](std::optional<double> rate) -> std::optional<Hashrate> {
            return rate ? std::optional(Hashrate{*rate, keys.unit}.toNormalized()) : std::nullopt;
        };
        result.hashrateUnits = keys.unit;
        result.hashrateAvg = normalised(number(keys.average));
        const auto lastMinute = number(keys.lastMinute);
        // The five-minute rate stands in only when the one-minute rate is absent or no number; a
        // one-minute rate of 0 is kept.
        result.hashrateInst = normalised(lastMinute ? lastMinute : number(keys.lastFiveMinutes));
        break;
    }
    // Both ends are needed, so one alone is ignored. Unlike the rates, an end of the wrong kind
    // fails the whole record.
    if (summary.contains("Chip Temp Min") && summary.contains("Chip Temp Max"))
        result.chipTemp = TempRangeDto{.max = static_cast<int>(requiredWhole(summary, "Chip Temp Max")),
                                       .min = static_cast<int>(requiredWhole(summary, "Chip Temp Min"))};
    // Fractions of a second are cut off: 12.9 becomes 12 s.
    if (const auto elapsed = number("Elapsed"))
        result.elapsed = std::chrono::seconds(static_cast<qint64>(*elapsed));
    result.wattage = number("Wattage");
    return result;
}

CgminerStatsDto CgminerStatsDto::fromJson(const Json &reply)
{
    // Initialises the base with the STATUS list; the record's own members start absent.
    CgminerStatsDto record{CgminerResponseDto::fromJson(reply)};
    record.stats = payload<CgminerCommonStatsDto>(reply, "STATS", CgminerCommonStatsDto::fromJson);
    return record;
}

CgminerSummaryDto CgminerSummaryDto::fromJson(const Json &reply)
{
    CgminerSummaryDto record{CgminerResponseDto::fromJson(reply)};
    record.summary = payload<CgminerCommonSummaryDto>(reply, "SUMMARY", CgminerCommonSummaryDto::fromJson);
    // Finds the same element the common summary was read from, for the keys that record does not
    // hold.
    const Json *first = json_helpers::find(reply, "SUMMARY");
    if (first && first->is_array())
        first = first->empty() ? nullptr : &first->front();
    // An empty list has a summary with nothing set but no first element, hence both tests. Past
    // this point `first` is an object, as the summary reader throws on anything else.
    if (!record.summary || !first)
        return record;
    // The bound keeps the cast within the range of int; a larger value leaves the power absent.
    // Fractions are cut off: 3425.7 gives 3425.
    if (const auto power = optionalReal(*first, "Power"); power && std::abs(*power) < 1e9)
        record.power = static_cast<int>(*power);
    if (const auto version = optionalText(*first, "Firmware Version")) {
        // Trimmed before the quotes go, so spaces inside them stay. A bare "''" becomes empty and
        // leaves the version absent.
        const QString bare = version->trimmed().remove(u'\'');
        if (!bare.isEmpty())
            record.firmwareVersion = bare;
    }
    return record;
}

CgminerPoolsDto CgminerPoolsDto::fromJson(const Json &reply)
{
    CgminerPoolsDto record{CgminerResponseDto::fromJson(reply)};
    record.pools = optionalObjectList<CgminerPoolInfoDto>(reply, "POOLS", CgminerPoolInfoDto::fromJson);
    // Slots 2, 0, 1 come out as 0, 1, 2, the order toMinerPools() passes on. The sort is stable,
    // so entries with the same number keep their order.
    if (record.pools)
        std::stable_sort(record.pools->begin(), record.pools->end(),
                         [](const auto &a, const auto &b) { return a.pool < b.pool; });
    return record;
}

std::optional<std::vector<MinerPool>> CgminerPoolsDto::toMinerPools() const
{
    // Keeps a reply without "POOLS" apart from one with an empty list, which gives an empty
    // vector.
    if (!pools)
        return std::nullopt;
    std::vector<MinerPool> converted;
    for (const CgminerPoolInfoDto &pool : *pools)
        converted.push_back(pool.toMinerPool());
    return converted;
}

CgminerDevDetailsDto CgminerDevDetailsDto::fromJson(const Json &reply)
{
    CgminerDevDetailsDto record{CgminerResponseDto::fromJson(reply)};
    // No sort follows, unlike the pools: the entries stay as the list reader gives them.
    record.devDetails = optionalObjectList<CgminerDevDetailsEntryDto>(reply, "DEVDETAILS",
                                                                      CgminerDevDetailsEntryDto::fromJson);
    return record;
}
