// WhatsMiner LuCI pages come from devices on the network. Whatever the bytes, scraping them as a
// status, overview or pools page must give a record (or, for a pools page, refuse it with
// std::invalid_argument), never crash; what a record holds must be sound, and a pools form must
// write itself back as JSON that reads as an equal form.

#include "device_api/device_apis/micro_bt/micro_bt_replies.h"

#include <QtGlobal>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool condition, const char *fault)
{
    if (!condition) {
        std::fprintf(stderr, "fault: %s\n", fault);
        std::abort();
    }
}

void checkStats(const WhatsMinerStats &stats)
{
    require(!stats.hashrate || stats.hashrateUnits, "a rate without the heading's unit");
    require(!stats.hashrate || std::isfinite(stats.hashrate->hashrate), "a rate that is no number");
    require(!stats.power || std::isfinite(*stats.power), "a power that is no number");
    require(!stats.fans || (!stats.fans->empty() && stats.fans->size() <= 2), "a fan list of another size");
    require(!stats.chipTemp || stats.chipTemp->min <= stats.chipTemp->max, "a temperature range upside down");
    require(!stats.uptime || stats.uptime->count() >= 0, "a negative running time");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkStats(WhatsMinerStats::fromHtml(page));
    (void)WhatsMinerStatsOverview::fromHtml(page);
    try {
        const WhatsMinerPools pools = WhatsMinerPools::fromHtml(page);
        require(pools.pools.size() == 3, "a pools form without three slots");
        require(WhatsMinerPools::fromJson(pools.toJson()) == pools, "a pools form reads back differently");
    } catch (const std::invalid_argument &) { }
    (void)micro_bt_pages::decodeCharacterReferences(page);
    return 0;
}
