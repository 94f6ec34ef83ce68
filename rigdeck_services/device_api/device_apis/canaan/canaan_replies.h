#pragma once

#include "device_api/device_apis/cgminer/cgminer_replies.h"
#include "dto/miner/common/miner_pool.h"
#include "util/json/json.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The CGI pages of Avalon stock firmware. Each wraps a JSON object in a call of a named
// callback ("minerinfoCallback({…});"), which is cut out before the records read it.

// The device's miner configuration: three pools and the working mode, every value a text.
struct AvalonCgConfigDto {
    QString pool1, worker1, passwd1;
    QString pool2, worker2, passwd2;
    QString pool3, worker3, passwd3;
    // Carried over unchanged by pool changes.
    QString mode;

    // All ten keys are required; throws std::invalid_argument otherwise.
    static AvalonCgConfigDto fromJson(const Json &json);
    // The ten keys in order, as the configuration post sends them.
    Json toJson() const;

    // Pools 1 to 3.
    std::vector<MinerPool> pools() const;
    // Slot i takes the i-th pool of `pools`, or empty texts when there are fewer.
    static AvalonCgConfigDto fromMinerPoolsList(const QString &mode, const std::vector<MinerPool> &pools);

    bool operator==(const AvalonCgConfigDto &) const = default;
};

// The miner-info page.
struct AvalonMinerInfoDto {
    QString version;
    QString hwtype; // the model name
    std::optional<QString> mac;

    // "version" and "hwtype" are required texts; throws std::invalid_argument otherwise.
    static AvalonMinerInfoDto fromJson(const Json &json);
    bool operator==(const AvalonMinerInfoDto &) const = default;
};

namespace canaan_pages {

// The object the page passes to `callback`: the first "<callback>({…})" on one line, a comma
// before a closing brace removed ("{"a":"1", }"); an empty object when there is none or it is
// no JSON object.
Json jsonFromCallback(const QString &page, const QString &callback);

// The cgminer log page: its "cglog" text holds the SUMMARY and STATS replies of the miner
// program with single quotes, separated by "<br>" and each without its closing "]}". Each
// part is absent when it does not read.
struct CgLog {
    std::optional<CgminerSummaryDto> summary;
    std::optional<CgminerStatsDto> stats;
};
CgLog cgLogFromPage(const QString &page);

// Whether a page is the login page, which the device answers instead of any other page while
// the request holds no accepted session.
bool isLoginPage(const QString &page);

} // namespace canaan_pages
