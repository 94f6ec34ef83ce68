#pragma once

#include "dto/miner/common/miner_pool.h"
#include "dto/miner/common/temp_range_dto.h"
#include "util/json/json.h"

#include <QString>
#include <optional>
#include <vector>

// The replies of the stock Antminer web interface and the configuration it takes back.
//
// Readers are strict about what a record cannot do without: a required key that is missing or
// of another type makes the whole reply unreadable (std::invalid_argument naming record and
// key). An optional value of another type reads as absent, so a page that changed shape gives
// no value for the affected fields and keeps the others. Numbers read as integers are cut
// toward zero.

// One pool slot of the configuration.
struct AntminerPoolDto {
    QString url;
    QString user;
    QString pass;

    static AntminerPoolDto fromJson(const Json &json);
    Json toJson() const;

    static AntminerPoolDto fromMinerPool(const MinerPool &pool);
    static AntminerPoolDto empty() { return {}; }
    MinerPool toMinerPool() const;

    bool operator==(const AntminerPoolDto &) const = default;
};

// The device configuration as "/cgi-bin/get_miner_conf.cgi" gives it. The "bitmain-…" values
// marked as forced texts take any JSON value by its text (675 as "675", true as "true").
struct AntminerConfDto {
    std::optional<bool> apiListen;
    std::optional<bool> apiNetwork;
    std::optional<QString> apiGroups;
    std::optional<QString> apiAllow;
    std::optional<bool> useVil;
    std::optional<QString> freq;        // forced text
    std::optional<bool> fanCtrl;        // the fan-control switch
    std::optional<QString> fanPwm;      // forced text
    std::optional<QString> voltage;     // forced text
    std::optional<QString> ccdelay;     // forced text
    std::optional<QString> pwth;        // forced text
    std::optional<QString> workMode;    // forced text
    std::optional<QString> freqLevel;   // forced text
    std::vector<AntminerPoolDto> pools; // required, in slot order

    static AntminerConfDto fromJson(const Json &json);
    // The read form again, with the reply's keys in the order above; absent values left out.
    // What the miner record keeps, so that a pool change starts from the device's own values.
    Json toReadJson() const;
    // The write form the device takes: "nobeeper" and "notempoverctrl" false, the fan switch
    // under "fan-customize-value" and the PWM text under "fan-customize-switch" (false and ""
    // when absent), "miner-mode", "freq-level" and "freq" only when present, then "pools".
    Json toJson() const;
    // The Z-series form of the write form: "_ant_pool1url=…&…", the first three pools, then the
    // write form's other entries, keys with "_" for "-", keys and values URI-encoded. Throws
    // std::invalid_argument for fewer than three pools, which that form cannot carry.
    QString toZSeriesForm() const;

    AntminerConfDto copyWith(std::vector<AntminerPoolDto> newPools) const;

    bool operator==(const AntminerConfDto &) const = default;
};

// The reply of the S-series configuration write: "stats" contains "error" on failure.
struct AntminerConfigResponseDto {
    QString stats;
    QString code;
    QString msg;

    static AntminerConfigResponseDto fromJson(const Json &json);
    bool failed() const { return stats.toLower().contains(QLatin1String("error")); }
};

struct AntminerSSeriesInfoDto {
    QString minerVersion;
    QString compileTime;
    QString type;
};

// One hash board: chip and board temperatures.
struct AntminerSSeriesChainStats {
    std::optional<std::vector<int>> tempChip;
    std::optional<std::vector<int>> tempPcb;
};

struct AntminerSSeriesStatsFieldDto {
    std::optional<qint64> elapsed; // seconds since mining started
    std::optional<double> rateAvg;
    std::optional<QString> rateUnit; // of both rates, such as "GH/s"
    std::optional<double> rate5s;
    std::optional<std::vector<int>> fan; // rpm
    std::optional<std::vector<AntminerSSeriesChainStats>> chain;
};

// "/cgi-bin/stats.cgi"; the first entry of "STATS" holds the device's statistics.
struct AntminerSSeriesStatsDto {
    AntminerSSeriesInfoDto info;
    std::vector<AntminerSSeriesStatsFieldDto> stats;

    static AntminerSSeriesStatsDto fromJson(const Json &json);
};

// "/cgi-bin/miner_stats.cgi" of the older generation (the Z, S9, L3, D3 and E3 series), read
// from the second entry of "STATS", the entry the cgminer API gives too. Every value is taken
// by its text, so numbers and numeric texts read alike; the keys numbered by hash chain are
// read as the cgminer statistics read them (chains 6–8 of many S9 builds included).
struct AntminerZSeriesStatsDto {
    std::optional<qint64> elapsed;
    double hashrateAvg = 0;
    double hashrate5s = 0;
    std::optional<std::vector<int>> fans; // the fans whose speed reads as an integer
    std::optional<TempRangeDto> chipTemp;
    std::optional<TempRangeDto> boardTemp;
    // Whole watts of the chains' "chain_consumptionN"; absent when the page has none.
    std::optional<int> totalConsumption;
    // The sum of the chains' own rates ("chain_rateN"), which tells the unit of "GHS av".
    std::optional<double> chainRateSum;

    // Throws AppException "json is not AntminerZSeriesStatsDto" when "STATS" has no second
    // entry, std::invalid_argument when its average or 5-second rate is no number.
    static AntminerZSeriesStatsDto fromJson(const Json &json);
};

// "/cgi-bin/get_system_info.cgi".
struct AntminerSystemInfoDto {
    QString minertype;
    QString macaddr;
    std::optional<QString> cgminerVersion;
    QString systemFilesystemVersion; // the firmware build text
    std::optional<QString> hostname;

    static AntminerSystemInfoDto fromJson(const Json &json);
};

// "/cgi-bin/miner_type.cgi"; the subtype names the control board.
struct MinerTypeDto {
    QString minerType;
    QString subtype;
    QString fwVersion;

    static MinerTypeDto fromJson(const Json &json);
    // The control-board platform the subtype names: "aml", "bb", "cv" or "xil", the first of
    // them it contains; none for another board.
    std::optional<QString> platform() const;
};
