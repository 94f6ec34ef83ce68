/*
 * Decodes Auradine replies into typed records and builds the JSON of the restart and pool
 * commands. readAuradineReply is the way in for replies: it calls the reply type's fromJson, which
 * reads the status list and then the payload list, whose entries are described by the key tables
 * in their fields() functions. Conversions such as toFanList and toMinerPool then turn the records
 * into the common miner types. Commands go the other way, from MinerPool values or a factory
 * function through toJson.
 */
#pragma once

#include "device_api/device_apis/cgminer/cgminer_replies.h"
#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"
#include "dto/miner/common/fan_dto.h"
#include "dto/miner/common/miner_pool.h"
#include "dto/miner/common/temp_range_dto.h"

#include <QString>
#include <optional>
#include <vector>

// The replies of Auradine devices, alike over their HTTP JSON interface and the cgminer API:
// the STATUS list, then one payload list under the record's own key. A reply that lacks its
// payload list, or holds a value of another kind anywhere, is unreadable as a whole
// (std::invalid_argument). Each record writes back its keys in the device's order.

#define AURADINE_WIRE_RECORD(Type) WIRE_RECORD(Type, cgminer_fields::policy)

// One fan.
struct AuradineFanDto {
    // Plain members, unlike the optional ones of the other device records: this struct cannot tell
    // an absent number from 0.
    qint64 id = 0;
    qint64 speed = 0; // rpm
    qint64 target = 0;
    qint64 max = 0;

    // Pairs each JSON key with its member. Keys are matched by exact spelling, so "Speed" and
    // "speed" are different keys, and a new member needs a row here to have a key at all.
    static constexpr auto fields()
    {
        using wire_record::field;
        return std::tuple{field("ID", &AuradineFanDto::id), field("Speed", &AuradineFanDto::speed),
                          field("Target", &AuradineFanDto::target), field("Max", &AuradineFanDto::max)};
    }
    // Hands the record to the shared wire code with the cgminer policy, the same one
    // AuradineResponseDto::fromJson names when it reads the payload list.
    AURADINE_WIRE_RECORD(AuradineFanDto)
};

// Hash rates, share counters and power of the whole device. The members are all optional, so a
// figure the device leaves out stays distinct from a reported 0; check one before dereferencing
// it.
struct AuradineSummaryDto {
    std::optional<qint64> elapsed; // seconds
    // The MHS figures are megahashes per second, first the average and then one for each time
    // window in the names. A value of 1000000 is 1 TH/s.
    std::optional<double> mhsAv;
    std::optional<double> mhs5s;
    std::optional<double> mhs1m;
    std::optional<double> mhs5m;
    std::optional<double> mhs15m;
    std::optional<double> mhs24h;
    // A second set under keys of its own, beside the MHS figures; neither set is derived from the
    // other here.
    std::optional<double> gmhsAv;
    std::optional<double> gmhs5s;
    std::optional<double> gmhs1m;
    std::optional<double> gmhs5m;
    std::optional<double> gmhs15m;
    std::optional<double> gmhs24h;
    std::optional<double> poolMhs30m;
    std::optional<double> poolMhs60m;
    std::optional<double> poolMhs24h;
    std::optional<qint64> getworks;
    std::optional<qint64> accepted;
    std::optional<qint64> rejected;
    std::optional<qint64> hardwareErrors;
    std::optional<double> utility;
    std::optional<qint64> discarded;
    std::optional<qint64> stale;
    std::optional<qint64> getFailures;
    std::optional<qint64> localWork;
    std::optional<qint64> remoteFailures;
    // Needs 64 bits: at 100 TH/s the count of megahashes grows by 100000000 a second and would
    // pass the limit of a signed 32-bit number after about 21 seconds.
    std::optional<qint64> totalMh;
    std::optional<qint64> totalGmh;
    std::optional<qint64> workUtility;
    std::optional<qint64> difficultyAccepted;
    std::optional<qint64> difficultyRejected;
    std::optional<qint64> difficultyStale;
    std::optional<qint64> bestShare;
    // The four members named Percent belong to keys ending in "%", a character that a C++ name
    // cannot hold.
    std::optional<double> deviceHardwarePercent;
    std::optional<double> deviceRejectedPercent;
    std::optional<double> poolRejectedPercent;
    std::optional<double> poolStalePercent;
    std::optional<qint64> lastGetwork;
    std::optional<qint64> wattage; // watts
    std::optional<double> thsThrottle;

    static constexpr auto fields()
    {
        using wire_record::field;
        using S = AuradineSummaryDto;
        // The spelling is the device's and not uniform: "Last getwork" has a small g,
        // "ThsThrottle" has no space, and "%" follows its word directly. Tidying a key would leave
        // its member absent without any error, because a missing optional member does not fail the
        // record.
        return std::tuple{field("Elapsed", &S::elapsed),
                          field("MHS av", &S::mhsAv),
                          field("MHS 5s", &S::mhs5s),
                          field("MHS 1m", &S::mhs1m),
                          field("MHS 5m", &S::mhs5m),
                          field("MHS 15m", &S::mhs15m),
                          field("MHS 24h", &S::mhs24h),
                          field("GMHS av", &S::gmhsAv),
                          field("GMHS 5s", &S::gmhs5s),
                          field("GMHS 1m", &S::gmhs1m),
                          field("GMHS 5m", &S::gmhs5m),
                          field("GMHS 15m", &S::gmhs15m),
                          field("GMHS 24h", &S::gmhs24h),
                          field("Pool MHS 30m", &S::poolMhs30m),
                          field("Pool MHS 60m", &S::poolMhs60m),
                          field("Pool MHS 24h", &S::poolMhs24h),
                          field("Getworks", &S::getworks),
                          field("Accepted", &S::accepted),
                          field("Rejected", &S::rejected),
                          field("Hardware Errors", &S::hardwareErrors),
                          field("Utility", &S::utility),
                          field("Discarded", &S::discarded),
                          field("Stale", &S::stale),
                          field("Get Failures", &S::getFailures),
                          field("Local Work", &S::localWork),
                          field("Remote Failures", &S::remoteFailures),
                          field("Total MH", &S::totalMh),
                          field("Total GMH", &S::totalGmh),
                          field("Work Utility", &S::workUtility),
                          field("Difficulty Accepted", &S::difficultyAccepted),
                          field("Difficulty Rejected", &S::difficultyRejected),
                          field("Difficulty Stale", &S::difficultyStale),
                          field("Best Share", &S::bestShare),
                          field("Device Hardware%", &S::deviceHardwarePercent),
                          field("Device Rejected%", &S::deviceRejectedPercent),
                          field("Pool Rejected%", &S::poolRejectedPercent),
                          field("Pool Stale%", &S::poolStalePercent),
                          field("Last getwork", &S::lastGetwork),
                          field("Wattage", &S::wattage),
                          field("ThsThrottle", &S::thsThrottle)};
    }
    AURADINE_WIRE_RECORD(AuradineSummaryDto)
};

// One sensor of a board.
struct AuradineTemperatureEntryDto {
    std::optional<qint64> id;
    // Kept with its fraction; the cut to whole degrees happens in the range conversions.
    std::optional<double> temperature; // °C

    static constexpr auto fields()
    {
        using wire_record::field;
        return std::tuple{field("ID", &AuradineTemperatureEntryDto::id),
                          field("Temperature", &AuradineTemperatureEntryDto::temperature)};
    }
    AURADINE_WIRE_RECORD(AuradineTemperatureEntryDto)
};

// One board: a hash board, or the control board, which has no chip sensors.
struct AuradineTemperatureDto {
    // Typed as Number where fans and sensors use qint64. The range conversions do not read it.
    std::optional<wire_record::Number> id;
    std::optional<QString> name;
    std::optional<std::vector<AuradineTemperatureEntryDto>> boardTemp;
    // Also tells the kinds of board apart: an absent list marks the control board, while a present
    // but empty one still counts as a hash board, though it gives no chip range.
    std::optional<std::vector<AuradineTemperatureEntryDto>> chipTemp;

    // The range of the sensors' temperatures, truncated; none without the list or a value.
    std::optional<TempRangeDto> toChipTempRange() const;
    // Looks at the board sensors alone, so the control board gives a range here too; the reply's
    // conversion of the same name is what leaves it out.
    std::optional<TempRangeDto> toBoardTempRange() const;

    static constexpr auto fields()
    {
        using wire_record::field;
        using T = AuradineTemperatureDto;
        return std::tuple{field("ID", &T::id), field("Name", &T::name), field("BoardTemp", &T::boardTemp),
                          field("ChipTemp", &T::chipTemp)};
    }
    AURADINE_WIRE_RECORD(AuradineTemperatureDto)
};

// Network settings, model, versions and serial numbers, kept as the texts received. Addresses are
// neither parsed nor checked here, so code that needs a valid one has to check it.
struct AuradineIpReportDto {
    std::optional<QString> command;
    std::optional<QString> gateway;
    std::optional<QString> mask;
    std::optional<QString> serialNo;
    std::optional<QString> ip;
    std::optional<QString> mac;
    std::optional<QString> model;
    std::optional<QString> modelVersion;
    std::optional<QString> version;
    std::optional<QString> hostname;
    std::optional<QString> orgid;
    std::optional<QString> pubKey;
    std::optional<QString> tpmPubKey;
    std::optional<QString> cbSerialNo;
    std::optional<QString> chassisSerialNo;
    // Two levels of absence: the whole list may be missing, and single elements may be null.
    // Keeping the nulls preserves the positions of the serial numbers after them, so "A", null,
    // "B" stays three long.
    std::optional<std::vector<std::optional<QString>>> hbSerialNo;

    static constexpr auto fields()
    {
        using wire_record::field;
        using R = AuradineIpReportDto;
        // Small and capital initials are mixed, "ip" and "mac" beside "SerialNo" and "CBSerialNo",
        // and have to stay as they are to match the reply.
        return std::tuple{field("command", &R::command),
                          field("gateway", &R::gateway),
                          field("mask", &R::mask),
                          field("SerialNo", &R::serialNo),
                          field("ip", &R::ip),
                          field("mac", &R::mac),
                          field("model", &R::model),
                          field("ModelVersion", &R::modelVersion),
                          field("version", &R::version),
                          field("hostname", &R::hostname),
                          field("orgid", &R::orgid),
                          field("pubKey", &R::pubKey),
                          field("tpmPubKey", &R::tpmPubKey),
                          field("CBSerialNo", &R::cbSerialNo),
                          field("ChassisSerialNo", &R::chassisSerialNo),
                          field("HBSerialNo", &R::hbSerialNo)};
    }
    AURADINE_WIRE_RECORD(AuradineIpReportDto)
};

// One configured pool with its state and share counters. toMinerPool uses url, user and pass; the
// other members are left behind in that conversion.
struct AuradinePoolEntryDto {
    std::optional<qint64> pool;
    std::optional<QString> url;
    std::optional<QString> status;
    std::optional<qint64> priority;
    std::optional<qint64> quota;
    std::optional<QString> longPoll;
    std::optional<qint64> getworks;
    std::optional<qint64> accepted;
    std::optional<qint64> rejected;
    std::optional<qint64> works;
    std::optional<qint64> discarded;
    std::optional<qint64> stale;
    std::optional<qint64> getFailures;
    std::optional<qint64> remoteFailures;
    std::optional<QString> user;
    // The password as plain text. toMinerPool hands it on and the key table includes it, so treat
    // this record and its JSON as confidential.
    std::optional<QString> pass;
    std::optional<qint64> lastShareTime;
    std::optional<qint64> diff1Shares;
    std::optional<QString> proxyType;
    std::optional<QString> proxy;
    std::optional<qint64> difficultyAccepted;
    std::optional<qint64> difficultyRejected;
    std::optional<qint64> difficultyStale;
    std::optional<qint64> lastShareDifficulty;
    std::optional<qint64> workDifficulty;
    // The optional switches have three states. A condition on the member itself asks whether a
    // value was sent, so an optional holding false still tests as true; dereference it to get the
    // switch.
    std::optional<bool> hasStratum;
    std::optional<bool> stratumActive;
    std::optional<QString> stratumUrl;
    std::optional<qint64> stratumDifficulty;
    std::optional<bool> hasVmask;
    std::optional<bool> hasGbt;
    std::optional<qint64> bestShare;
    std::optional<double> poolRejectedPercent;
    std::optional<double> poolStalePercent;
    std::optional<qint64> badWork;
    std::optional<qint64> currentBlockHeight;
    std::optional<qint64> currentBlockVersion;

    // URL, worker and password; the empty text for each one absent.
    MinerPool toMinerPool() const;

    static constexpr auto fields()
    {
        using wire_record::field;
        using P = AuradinePoolEntryDto;
        // The keys "URL", "User" and "Pass" are written "url", "user" and "pass" in a pool change,
        // so this table cannot serve for sending pools to the device.
        return std::tuple{field("POOL", &P::pool),
                          field("URL", &P::url),
                          field("Status", &P::status),
                          field("Priority", &P::priority),
                          field("Quota", &P::quota),
                          field("Long Poll", &P::longPoll),
                          field("Getworks", &P::getworks),
                          field("Accepted", &P::accepted),
                          field("Rejected", &P::rejected),
                          field("Works", &P::works),
                          field("Discarded", &P::discarded),
                          field("Stale", &P::stale),
                          field("Get Failures", &P::getFailures),
                          field("Remote Failures", &P::remoteFailures),
                          field("User", &P::user),
                          field("Pass", &P::pass),
                          field("Last Share Time", &P::lastShareTime),
                          field("Diff1 Shares", &P::diff1Shares),
                          field("Proxy Type", &P::proxyType),
                          field("Proxy", &P::proxy),
                          field("Difficulty Accepted", &P::difficultyAccepted),
                          field("Difficulty Rejected", &P::difficultyRejected),
                          field("Difficulty Stale", &P::difficultyStale),
                          field("Last Share Difficulty", &P::lastShareDifficulty),
                          field("Work Difficulty", &P::workDifficulty),
                          field("Has Stratum", &P::hasStratum),
                          field("Stratum Active", &P::stratumActive),
                          field("Stratum URL", &P::stratumUrl),
                          field("Stratum Difficulty", &P::stratumDifficulty),
                          field("Has Vmask", &P::hasVmask),
                          field("Has GBT", &P::hasGbt),
                          field("Best Share", &P::bestShare),
                          field("Pool Rejected%", &P::poolRejectedPercent),
                          field("Pool Stale%", &P::poolStalePercent),
                          field("Bad Work", &P::badWork),
                          field("Current Block Height", &P::currentBlockHeight),
                          field("Current Block Version", &P::currentBlockVersion)};
    }
    AURADINE_WIRE_RECORD(AuradinePoolEntryDto)
};

// A reply: its STATUS list and its payload list under `key`.
template <typename Entry, const char *key>
struct AuradineResponseDto : CgminerResponseDto {
    // Kept in a vector in list order. An empty one leads to an empty fan list and to no
    // temperature range.
    std::vector<Entry> entries;

    // Returns this template type even when called through a struct derived from it, which is why
    // readAuradineReply wraps the result. The inner braces fill the CgminerResponseDto base and
    // the second value fills entries. Braced values are evaluated left to right, so the status is
    // parsed before the payload is read.
    static AuradineResponseDto fromJson(const Json &reply)
    {
        return {{parseStatus(reply)},
                wire_record::readMember<std::vector<Entry>, cgminer_fields::policy>(reply, key)};
    }
    // Writes the two lists and nothing else, so other top-level members of a decoded reply do not
    // survive a round trip.
    Json toJson() const
    {
        // An explicit array keeps an empty status list as [] instead of null.
        Json statusList = Json::array();
        for (const CgminerRequestStatusDto &entry : status)
            statusList.push_back(entry.toJson());
        return Json{{"STATUS", statusList}, {key, wire_record::writeValue(entries)}};
    }
};

namespace auradine_keys {
// Named arrays, because a string literal cannot be a template argument while an object with static
// storage can. The case differs from key to key, "Fan" beside "SUMMARY", and also from the
// lower-case command words that request these replies.
inline constexpr char fan[] = "Fan";
inline constexpr char summary[] = "SUMMARY";
inline constexpr char temperature[] = "Temperature";
inline constexpr char ipReport[] = "IPReport";
inline constexpr char pools[] = "POOLS";
} // namespace auradine_keys

// A derived struct and not an alias, so that it can carry toFanList. It has to remain fillable
// from its base with braces, as readAuradineReply does; a constructor that does not accept the
// base would break that.
struct AuradineFanResponseDto : AuradineResponseDto<AuradineFanDto, auradine_keys::fan> {
    // One healthy fan per entry, its rpm the speed.
    std::vector<FanDto> toFanList() const;
};
using AuradineSummaryResponseDto = AuradineResponseDto<AuradineSummaryDto, auradine_keys::summary>;
// Chip readings of 60.5 and 72.9 on one board and 65 and 70 on another are first cut to 60, 72 and
// 65, 70, one range a board, and those two ranges are then combined.
struct AuradineTemperatureResponseDto
    : AuradineResponseDto<AuradineTemperatureDto, auradine_keys::temperature> {
    // The range over the boards, one plate a board; none without a board that gives one. The
    // control board (no chip sensors) gives no board plate: it is no hash board.
    std::optional<TempRangeDto> toChipTempRange() const;
    // A control board with a BoardTemp list is left out, so its sensors do not affect the result.
    std::optional<TempRangeDto> toBoardTempRange() const;
};
using AuradineIpReportResponseDto = AuradineResponseDto<AuradineIpReportDto, auradine_keys::ipReport>;
using AuradinePoolResponseDto = AuradineResponseDto<AuradinePoolEntryDto, auradine_keys::pools>;

// The reply record R of a decoded reply, the records with conversions of their own included.
template <typename R>
R readAuradineReply(const Json &reply)
{
    // For the derived fan and temperature replies the outer braces lift the base returned by
    // fromJson into R; for the aliases fromJson already returns R. Exceptions from decoding pass
    // through to the caller.
    return R{R::fromJson(reply)};
}

// "restart" without parameter reboots the device; with "gcminer" it restarts the miner program.
struct AuradineRestartCommandDto {
    // Both factories set the same word, and the parameter alone tells the two actions apart.
    // Losing it on the way would turn a restart of the miner program into a reboot of the device.
    QString command;
    std::optional<QString> parameter;

    static AuradineRestartCommandDto reboot() { return {QStringLiteral("restart"), std::nullopt}; }
    static AuradineRestartCommandDto restart()
    {
        return {QStringLiteral("restart"), QStringLiteral("gcminer")};
    }
    // {"command": …, "parameter": … or null}
    Json toJson() const;
    bool operator==(const AuradineRestartCommandDto &) const = default;
};

// One pool of a pool change, as the device takes it.
struct AuradinePoolChange {
    // The declaration order matters: fromMinerPool fills these three by position, and as all are
    // QString, a swap would still compile and send the password as the user or URL.
    QString pass;
    QString url;
    QString user;

    static AuradinePoolChange fromMinerPool(const MinerPool &pool)
    {
        return {pool.password, pool.url, pool.worker};
    }
    // Names its targets, so it does not depend on the member order of this struct; the names must
    // still follow the declaration order in MinerPool.
    MinerPool toMinerPool() const { return {.url = url, .worker = user, .password = pass}; }
    bool operator==(const AuradinePoolChange &) const = default;
};

// The whole pool list of a device: {"command": "updatepools", "pools": [{"pass", "url", "user"}, …]}.
struct AuradinePoolConfigurationChangeDto {
    // Preset, so fromMinerPoolList has to fill in the pools alone.
    QString command = QStringLiteral("updatepools");
    std::vector<AuradinePoolChange> pools;

    // Takes the pools in the order given and drops neither duplicates nor blank entries. An empty
    // list gives a command with an empty "pools" list.
    static AuradinePoolConfigurationChangeDto fromMinerPoolList(const std::vector<MinerPool> &pools);
    Json toJson() const;
    // Order counts: the same pools in another sequence compare unequal.
    bool operator==(const AuradinePoolConfigurationChangeDto &) const = default;
};
