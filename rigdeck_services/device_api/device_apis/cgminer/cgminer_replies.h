#pragma once

#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"
#include "dto/miner/common/miner_pool.h"
#include "dto/miner/common/temp_range_dto.h"
#include "models/common/firmware_vendor_enum.h"
#include "models/hashrate/hashrate.h"
#include "util/json/json.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

// The records of cgminer API replies: the envelope every reply shares (its STATUS list) and
// the payloads of the four commands every cgminer firmware answers. Each record reads the
// decoded reply object (cgminer_reply_decoder); a required member that is missing or of
// another kind makes the whole record fail (std::invalid_argument), and the command then
// gives nothing.

// One entry of a reply's STATUS list, keys as the device sends them.
struct CgminerRequestStatusDto {
    // "S", "I", "W", "E" or "F" from the device; "EMPTY" when the reply's status cannot be read.
    QString status;
    std::optional<qint64> when;
    std::optional<qint64> code;
    std::optional<QString> msg;
    std::optional<QString> description;

    // The stand-in for a status that cannot be read: "EMPTY", "Parsing error".
    static CgminerRequestStatusDto empty();
    static CgminerRequestStatusDto fromJson(const Json &json);
    Json toJson() const;
    // An error or a fatal error reported by the device.
    bool isError() const { return status == QLatin1String("E") || status == QLatin1String("F"); }
    bool operator==(const CgminerRequestStatusDto &) const = default;
};

// The base of every cgminer reply record: its STATUS list.
struct CgminerResponseDto {
    std::vector<CgminerRequestStatusDto> status;

    // The STATUS list of a reply's "STATUS" value: a list of entries (an element that is no
    // object, or lacks a text "STATUS", fails the record), an object as one entry, and anything
    // else, a missing value and an unreadable object included, as the one "EMPTY" entry.
    static std::vector<CgminerRequestStatusDto> parseStatus(const Json &reply);
    static CgminerResponseDto fromJson(const Json &reply);
};

// A reply record made of the STATUS list and the list of objects under `key`, which it
// cannot do without: the form of the vendors' own commands.
template <typename Record, typename Entry>
Record readListReply(const Json &reply, std::string_view key, std::vector<Entry> Record::*list)
{
    Record record{CgminerResponseDto::fromJson(reply)};
    record.*list = cgminer_fields::requiredObjectList<Entry>(reply, key, &Entry::fromJson);
    return record;
}

// Parts of the record of a command that may have given nothing.

// The list `list` of the record.
template <typename Record, typename Entry>
std::optional<std::vector<Entry>> entriesOf(const std::optional<Record> &record,
                                            std::vector<Entry> Record::*list)
{
    return record ? std::optional((*record).*list) : std::nullopt;
}

// The first entry of the list `list` of the record.
template <typename Record, typename Entry>
std::optional<Entry> firstEntryOf(const std::optional<Record> &record, std::vector<Entry> Record::*list)
{
    if (!record || ((*record).*list).empty())
        return std::nullopt;
    return ((*record).*list).front();
}

// The payload `payload` of the record.
template <typename Record, typename T>
std::optional<T> payloadOf(const std::optional<Record> &record, std::optional<T> Record::*payload)
{
    return record ? (*record).*payload : std::nullopt;
}

// One pool of the "POOLS" list.
struct CgminerPoolInfoDto {
    qint64 pool = 0;
    QString url;
    QString status;
    std::optional<qint64> priority;
    std::optional<qint64> quota;
    std::optional<QString> longPoll;
    qint64 getworks = 0;
    qint64 accepted = 0;
    qint64 rejected = 0;
    std::optional<qint64> works;
    std::optional<qint64> discarded;
    std::optional<qint64> stale;
    std::optional<qint64> getFailures;
    std::optional<qint64> remoteFailures;
    QString user;
    std::optional<QDateTime> lastShareTime;
    std::optional<qint64> diff1Shares;
    std::optional<QString> proxyType;
    std::optional<QString> proxy;
    std::optional<double> difficultyAccepted;
    std::optional<double> difficultyRejected;
    std::optional<double> difficultyStale;
    std::optional<double> lastShareDifficulty;
    std::optional<double> workDifficulty;
    std::optional<bool> hasStratum;
    std::optional<bool> stratumActive;
    std::optional<QString> stratumUrl;
    std::optional<double> stratumDifficulty;
    std::optional<bool> hasGbt;
    std::optional<double> bestShare;
    std::optional<double> poolRejectedPercent;
    std::optional<double> poolStalePercent;
    std::optional<qint64> badWork;
    std::optional<qint64> currentBlockHeight;
    std::optional<qint64> currentBlockVersion;

    static CgminerPoolInfoDto fromJson(const Json &json);
    // URL and worker; the API never tells the password, so it is empty.
    MinerPool toMinerPool() const;
};

// One entry of the "DEVDETAILS" list.
struct CgminerDevDetailsEntryDto {
    qint64 devDetails = 0;
    QString name;
    qint64 id = 0;
    QString driver;
    QString kernel;
    QString model;
    std::optional<QString> devicePath;

    static CgminerDevDetailsEntryDto fromJson(const Json &json);
};

// The unit an Antminer's "GHS av" counts in, whatever the key says. By its model (its "Type" or
// the model name read elsewhere): the Equihash models ("Antminer Z11") count thousands of
// solutions (135 kSol/s report 139.59), the scrypt L3, X11 D3 and Ethash E3 series mega hashes
// (an L3+ of 504 MH/s reports 500), every other model giga hashes. The build may count one unit
// lower: where the reply gives `average` ("GHS av") and the sum of its chains' own rates
// ("chain_rateN", in the model's unit), an average about 1000 times that sum counts the unit
// below (a Z11 build reporting Sol/s). Read alike on every path, so a device keeps one unit
// whether it is read through cgminer or through its web pages.
HrMeasureEnum antminerAverageUnit(const QString &model, std::optional<double> average = std::nullopt,
                                  std::optional<double> chainRateSum = std::nullopt);

// The statistics normalised from the firmware dialects of "STATS" (cgminer_stats_dialects).
// Every field is optional; the empty record has none.
struct CgminerCommonStatsDto {
    std::optional<QString> type;
    std::optional<QString> firmware;
    std::optional<std::chrono::seconds> elapsed;
    // Normalised; present only when the rate and the unit are.
    std::optional<Hashrate> hashrateAvg;
    std::optional<Hashrate> hashrateInst;
    std::optional<HrMeasureEnum> hashrateUnits;
    // Whole watts; absent when the firmware reports no consumption (a running machine is
    // never 0 W).
    std::optional<int> totalConsumption;
    std::optional<TempRangeDto> chipTemp;
    std::optional<TempRangeDto> pcbTemp;
    // Whole rpm; an empty list is absent.
    std::optional<std::vector<int>> fans;
    // The vendor of the dialect.
    std::optional<FirmwareVendorEnum> detectedType;

    // The "STATS" value read in the dialect its shape shows; a dialect that cannot be read
    // gives the empty record (and a warning).
    static CgminerCommonStatsDto fromJson(const Json &value);
    bool operator==(const CgminerCommonStatsDto &) const = default;
};

// The summary normalised: rates with their unit (all absent without a unit), the chip
// temperature range, the running time and the power.
struct CgminerCommonSummaryDto {
    std::optional<Hashrate> hashrateAvg;
    std::optional<Hashrate> hashrateInst;
    std::optional<HrMeasureEnum> hashrateUnits;
    std::optional<TempRangeDto> chipTemp;
    std::optional<std::chrono::seconds> elapsed;
    std::optional<double> wattage;

    // The "SUMMARY" value, or its first element when it is a list.
    static CgminerCommonSummaryDto fromJson(const Json &value);
    bool operator==(const CgminerCommonSummaryDto &) const = default;
};

// The replies of "stats", "summary", "pools" and "devdetails"; each payload is absent when
// the reply lacks its key.
struct CgminerStatsDto : CgminerResponseDto {
    std::optional<CgminerCommonStatsDto> stats;
    static CgminerStatsDto fromJson(const Json &reply);
};

struct CgminerSummaryDto : CgminerResponseDto {
    std::optional<CgminerCommonSummaryDto> summary;
    // What WhatsMiner firmware adds to its summary: its power draw ("Power", whole watts) and its
    // build ("Firmware Version", "'20200917.22.REL'", without the quotes). They stand in where
    // the statistics and device details are refused.
    std::optional<int> power;
    std::optional<QString> firmwareVersion;
    static CgminerSummaryDto fromJson(const Json &reply);
};

struct CgminerPoolsDto : CgminerResponseDto {
    // Sorted by "POOL", as the device's pool slots.
    std::optional<std::vector<CgminerPoolInfoDto>> pools;
    static CgminerPoolsDto fromJson(const Json &reply);
    // The pools as the miner record keeps them, in slot order; absent without the list.
    std::optional<std::vector<MinerPool>> toMinerPools() const;
};

struct CgminerDevDetailsDto : CgminerResponseDto {
    std::optional<std::vector<CgminerDevDetailsEntryDto>> devDetails;
    static CgminerDevDetailsDto fromJson(const Json &reply);
};
