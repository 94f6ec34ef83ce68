// Avalon pages and statistics come from devices on the network. The first byte of an input
// picks what the rest is: the "MM ID0" text of a STATS entry, whose items name[value] the
// statistics read, or a whole CGI page (the miner program's log, the miner information, the
// configuration). Whatever the bytes, reading must give records, no records, the readers'
// std::invalid_argument or the JSON reader's limit error, never crash; what a record holds must be sound, and a configuration
// must write itself back as JSON that reads as an equal one.

#include "device_api/device_apis/canaan/canaan_replies.h"
#include "util/json/bounded_json.h"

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

void checkStats(const CgminerCommonStatsDto &stats)
{
    require(!stats.chipTemp || stats.chipTemp->min <= stats.chipTemp->max, "a temperature range upside down");
    require(!stats.fans || (!stats.fans->empty() && stats.fans->size() <= 6), "a fan list of another size");
    require(!stats.hashrateAvg || stats.hashrateUnits, "a rate without its unit");
}

void readItems(const QString &items)
{
    const Json reply{
        {"STATUS", Json::array({Json{{"STATUS", "S"}}})},
        {"STATS", Json::array({Json{{"STATS", 0}, {"ID", "AVA100"}, {"MM ID0", items.toStdString()}},
                               Json{{"STATS", 1}, {"Elapsed", 60}}})}};
    const CgminerStatsDto stats = CgminerStatsDto::fromJson(reply);
    require(stats.stats.has_value(), "a STATS list that gives no record");
    checkStats(*stats.stats);
}

void readPage(const QString &page)
{
    const canaan_pages::CgLog log = canaan_pages::cgLogFromPage(page);
    if (log.stats && log.stats->stats)
        checkStats(*log.stats->stats);
    try {
        (void)AvalonMinerInfoDto::fromJson(
            canaan_pages::jsonFromCallback(page, QStringLiteral("minerinfoCallback")));
    } catch (const std::invalid_argument &) { }
    try {
        const auto config = AvalonCgConfigDto::fromJson(
            canaan_pages::jsonFromCallback(page, QStringLiteral("CGConfCallback")));
        require(AvalonCgConfigDto::fromJson(config.toJson()) == config,
                "a configuration reads back differently");
    } catch (const std::invalid_argument &) { }
    (void)canaan_pages::isLoginPage(page);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quiet = [] {
        // The statistics warn about a dialect they cannot read; thousands of warnings a second
        // would only slow the run.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    try {
        if (data[0] % 2 == 0)
            readItems(text);
        else
            readPage(text);
    } catch (const bounded_json::LimitExceeded &) { }
    return 0;
}
