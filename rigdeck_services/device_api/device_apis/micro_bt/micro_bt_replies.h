#pragma once

#include "dto/miner/common/fan_dto.h"
#include "dto/miner/common/miner_pool.h"
#include "dto/miner/common/temp_range_dto.h"
#include "models/hashrate/hashrate.h"
#include "util/json/json.h"

#include <QRegularExpression>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

// The pages of the WhatsMiner LuCI interface, scraped with one regular expression per value.
// A page of another layout (a login page, an error page) gives a record without values;
// only a pools page must hold every pool input. Values inside attributes and cells are read
// with their HTML character references resolved ("&#38;" is "&").

// The values of a miner status page.
struct WhatsMinerStats {
    // The average rate, normalised; only when both the number and the heading's unit read.
    std::optional<Hashrate> hashrate;
    // The unit the heading of the rate column names (not the normalised one).
    std::optional<HrMeasureEnum> hashrateUnits;
    // Intake fan first, then outlet fan; absent when neither reads.
    std::optional<std::vector<FanDto>> fans;
    // Lowest and highest temperature over the three rows of the table.
    std::optional<TempRangeDto> chipTemp;
    // Watts: "3,250" is 3250 W and "3250.5" is 3250.5 W (a comma groups digits, a point
    // starts the fraction).
    std::optional<double> power;
    // The running time of the mining software.
    std::optional<std::chrono::seconds> uptime;

    static WhatsMinerStats fromHtml(const QString &page);
    bool operator==(const WhatsMinerStats &) const = default;
};

// The model and firmware rows of the overview page, English or Chinese.
struct WhatsMinerStatsOverview {
    std::optional<QString> model;
    std::optional<QString> firmwareVersion;

    static WhatsMinerStatsOverview fromHtml(const QString &page);
    bool operator==(const WhatsMinerStatsOverview &) const = default;
};

// The pools form: three slots, the coin type and the form token every write must carry.
struct WhatsMinerPools {
    std::vector<MinerPool> pools;
    // The value of the selected coin type option, else of the first; empty when the page has
    // none.
    QString coinType;
    // Empty when the page has none.
    QString token;

    // Throws std::invalid_argument when one of the nine pool inputs is missing.
    static WhatsMinerPools fromHtml(const QString &page);
    WhatsMinerPools copyWith(std::vector<MinerPool> newPools) const
    {
        return {std::move(newPools), coinType, token};
    }

    // The form kept in the miner record's cache: {"pools": [...], "coinType": …, "token": …}.
    Json toJson() const;
    // Throws std::invalid_argument for anything else.
    static WhatsMinerPools fromJson(const Json &json);
    bool operator==(const WhatsMinerPools &) const = default;
};

namespace micro_bt_pages {

// The text of capture group `group` of the first match of `expression` in `page`, character
// references resolved; `fallback` when nothing matches.
std::optional<QString> parseExpressionValue(const QRegularExpression &expression, int group,
                                            const QString &page,
                                            std::optional<QString> fallback = std::nullopt);

// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" and numeric references ("&#38;", "&#x26;")
// replaced by their characters; anything else stays.
QString decodeCharacterReferences(const QString &text);

// Whether a reply is the LuCI login page: what a device answers instead of a page or a
// command when the session is not (or no longer) accepted.
bool isLoginPage(const QString &page);

} // namespace micro_bt_pages
