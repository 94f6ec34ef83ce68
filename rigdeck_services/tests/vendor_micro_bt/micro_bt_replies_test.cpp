// The LuCI pages of WhatsMiner firmware read into their records: whole pages from reply files,
// single values from one-line pages.

#include "device_api/device_apis/micro_bt/micro_bt_replies.h"
#include "fixture_files.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::fixtureBytes;

namespace {

// HTML text goes straight into the parsers of the status, overview and pools pages, with no
// transport between. Whole pages come from reply files through this function, while single values
// are put into a small page with one input, so that a case differs only in the text under test.
// Status and overview records leave out what they cannot read, but the pools parser throws when
// its form is incomplete.
QString page(const char *file)
{
    return QString::fromUtf8(fixtureBytes(QStringLiteral("replies/") + QLatin1String(file)));
}

// A status page holding one input and the rate heading.
QString statusWith(const QString &id, const QString &value, const QString &heading = QStringLiteral("MHSav"))
{
    // The three texts are filled in by one arg call, so a percent sign inside a value is not taken
    // for a placeholder.
    return QStringLiteral(
               "<tr><th class=\"cbi-section-table-cell\">%1</th></tr>"
               "<tr><td><input type=\"text\" class=\"cbi-input-text\" id=\"cbid.table.%2\" value=\"%3\" />"
               "</td></tr>")
        .arg(heading, id, value);
}

TEST(WhatsMinerPages, AStatusPageGivesEveryValue)
{
    const WhatsMinerStats stats = WhatsMinerStats::fromHtml(page("status.html"));
    // The unit of the page is kept beside the rate, which is itself scaled: 98.35687234 TH/s
    // stands for 98356872.34 MH/s.
    EXPECT_EQ(stats.hashrateUnits, HrMeasureEnum::mHs);
    ASSERT_TRUE(stats.hashrate);
    EXPECT_EQ(stats.hashrate->unit, HrMeasureEnum::tHs);
    EXPECT_NEAR(stats.hashrate->hashrate, 98.35687234, 1e-9);
    EXPECT_EQ(stats.power, 3360.0);
    EXPECT_EQ(stats.fans, (std::vector<FanDto>{{5520, true}, {5370, true}}));
    EXPECT_EQ(stats.chipTemp, (TempRangeDto{.max = 80, .min = 76}));
    // Two days, 4 h, 18 min and 11 s, that is 188291 s in all.
    EXPECT_EQ(stats.uptime, 2 * 86400s + 4h + 18min + 11s);
}

TEST(WhatsMinerPages, TheHeadingNamesTheUnitOfTheRate)
{
    const struct {
        QString heading;
        std::optional<HrMeasureEnum> unit;
    } cases[] = {
        {"MHSav", HrMeasureEnum::mHs}, {"GHSav", HrMeasureEnum::gHs}, {"THSav", HrMeasureEnum::tHs},
        {"HSav", HrMeasureEnum::hs},   {"Rate", std::nullopt},
    };
    for (const auto &[heading, unit] : cases) {
        // The input keeps the id "4.mhsav" in every row, so the unit can only come from the
        // heading.
        const auto stats = WhatsMinerStats::fromHtml(statusWith("4.mhsav", "1200", heading));
        EXPECT_EQ(stats.hashrateUnits, unit) << heading.toStdString();
        // Without a unit the number alone gives no rate.
        EXPECT_EQ(stats.hashrate.has_value(), unit.has_value()) << heading.toStdString();
    }
}

TEST(WhatsMinerPages, PowerAndFanTextsReadWithGroupedDigits)
{
    // Commas are dropped as grouping and the point is kept as the decimal sign. A fan speed loses
    // its fraction, so "3250.5" gives 3250. The value 1e300 fits a double but no int, so it is a
    // power and not a speed, and "Infinity" is neither.
    const struct {
        QString text;
        std::optional<double> power;
        std::optional<int> fan;
    } cases[] = {
        {"3,250", 3250, 3250},
        {"3250.5", 3250.5, 3250}, // a fraction, not ten times the power
        {"3,250.5", 3250.5, 3250},
        {"", std::nullopt, std::nullopt},
        {"n/a", std::nullopt, std::nullopt},
        {"Infinity", std::nullopt, std::nullopt},
        {"1e300", 1e300, std::nullopt},
    };
    for (const auto &[text, power, fan] : cases) {
        EXPECT_EQ(WhatsMinerStats::fromHtml(statusWith("1.power", text)).power, power) << text.toStdString();
        // A text without a usable speed leaves the whole list unset, so front() is reached only
        // when there is one.
        const auto fans = WhatsMinerStats::fromHtml(statusWith("1.fanspeedout", text)).fans;
        EXPECT_EQ(fans ? std::optional(fans->front().rpm) : std::nullopt, fan) << text.toStdString();
    }
}

TEST(WhatsMinerPages, TheElapsedTextGivesTheUptime)
{
    // Parts are added up by their letter: 86400 + 7200 + 180 + 4 gives 93784 s. A part that does
    // not read, such as "x" or "-2h", is passed over and the rest still counts.
    const struct {
        QString text;
        std::optional<std::chrono::seconds> uptime;
    } cases[] = {
        {"1d 2h 3m 4s", 93784s},           {"5m 7s", 307s}, {"", 0s}, {"3h x 20s", 3h + 20s}, {"-2h 5s", 5s},
        {"99999999999999d", std::nullopt}, // beyond any running time
    };
    for (const auto &[text, uptime] : cases)
        EXPECT_EQ(WhatsMinerStats::fromHtml(statusWith("1.elapsed", text)).uptime, uptime)
            << text.toStdString();
    // A page without the elapsed input gives no uptime, unlike an input with empty text, which
    // gives zero.
    EXPECT_EQ(WhatsMinerStats::fromHtml(statusWith("1.power", "1")).uptime, std::nullopt);
}

TEST(WhatsMinerPages, TheTemperatureRangeSpansTheRowsThatRead)
{
    QString rows;
    const char *values[] = {"71.8", "", "69"};
    for (int row = 1; row <= 3; ++row)
        rows +=
            QStringLiteral("<input id=\"cbid.table.%1.temp\" value=\"%2\" />").arg(row).arg(values[row - 1]);
    // The empty row is skipped; read as zero it would pull the minimum down to 0. Fractions are
    // dropped, so 71.8 becomes 71.
    EXPECT_EQ(WhatsMinerStats::fromHtml(rows).chipTemp, (TempRangeDto{.max = 71, .min = 69}));
}

TEST(WhatsMinerPages, ALoginPageGivesRecordsWithoutValues)
{
    const QString login = page("login.html");
    // A login page reads as an empty record without any error, so isLoginPage is needed to tell it
    // from a status page that has no values.
    EXPECT_EQ(WhatsMinerStats::fromHtml(login), WhatsMinerStats{});
    EXPECT_EQ(WhatsMinerStatsOverview::fromHtml(login), WhatsMinerStatsOverview{});
    EXPECT_THROW(WhatsMinerPools::fromHtml(login), std::invalid_argument);
    EXPECT_TRUE(micro_bt_pages::isLoginPage(login));
    EXPECT_FALSE(micro_bt_pages::isLoginPage(page("status.html")));
}

TEST(WhatsMinerPages, TheOverviewInEnglishOrChinese)
{
    // Both pages must give the same values, so the parser cannot rely on the English labels alone.
    for (const char *file : {"overview.html", "overview-zh.html"}) {
        const auto overview = WhatsMinerStatsOverview::fromHtml(page(file));
        EXPECT_EQ(overview.model, "WhatsMiner M30S++") << file;
        EXPECT_EQ(overview.firmwareVersion, "20210322.22.REL") << file;
    }
}

TEST(WhatsMinerPages, ThePoolsFormWithItsTokenAndSelectedCoin)
{
    const WhatsMinerPools pools = WhatsMinerPools::fromHtml(page("pools.html"));
    EXPECT_EQ(pools.token, "5e0d2c9a71f34b8e9a0c6d2f1b7e4a38");
    EXPECT_EQ(pools.coinType, "BCH"); // the selected option, not the first
    ASSERT_EQ(pools.pools.size(), 3u);
    // The password holds an ampersand, an equals sign and quotes, which must leave the attribute
    // as plain characters.
    EXPECT_EQ(pools.pools[0],
              (MinerPool{"stratum+tcp://bch.example.com:3333", "farm.rig-07", "c=BCH&d=65536 \"x\""}));
    EXPECT_EQ(pools.pools[1].worker, "farm.rig-07b");
    // An unused slot stays in the list as an empty pool, so the index in the list still matches
    // the slot of the form.
    EXPECT_EQ(pools.pools[2], MinerPool{});
    // The token and the coin type must survive the JSON form too, as the whole records are
    // compared.
    EXPECT_EQ(WhatsMinerPools::fromJson(pools.toJson()), pools);

    // Without an input of slot 3 the page is no pools page at all.
    EXPECT_THROW(WhatsMinerPools::fromHtml(page("pools-without-pool3pw.html")), std::invalid_argument);
    // Without a selected option the first one stands.
    QString unselected = page("pools.html");
    // Only the selected mark is taken out of the same page, so the change from BCH to BTC comes
    // from that alone.
    unselected.remove(QStringLiteral(" selected=\"selected\""));
    EXPECT_EQ(WhatsMinerPools::fromHtml(unselected).coinType, "BTC");
}

TEST(WhatsMinerPages, CharacterReferencesAreResolved)
{
    // Decimal, named and hexadecimal references are resolved, the last with a small or capital x:
    // &#x4e2d; is U+4E2D. Unknown names, a lone ampersand and numbers that are no character stay
    // as written: zero, the surrogate D800, and 99999999, which lies above the last code point
    // 10FFFF.
    const std::pair<QString, QString> cases[] = {
        {"a&#38;b", "a&b"},
        {"&lt;&gt;&quot;&apos;&amp;", "<>\"'&"},
        {"&#x4e2d;&#X41;", "中A"},
        {"&unknown; &", "&unknown; &"},
        {"&#0; &#xD800; &#99999999;", "&#0; &#xD800; &#99999999;"},
    };
    for (const auto &[text, decoded] : cases)
        EXPECT_EQ(micro_bt_pages::decodeCharacterReferences(text), decoded) << text.toStdString();
}

} // namespace
