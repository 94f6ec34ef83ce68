/*
 * Pulls single values out of the HTML text of LuCI pages and turns them into numbers, units and
 * records. The lookups go through parseExpressionValue, which also resolves character references,
 * so the conversions after it work on plain text. In a status page what does not read leaves its
 * field absent and the rest of the record intact. The pools form is strict: a missing pool input,
 * or a stored form of another shape, throws. The expressions are static locals, compiled on first
 * use and shared by later calls.
 */
#include "device_api/device_apis/micro_bt/micro_bt_replies.h"

#include "util/dart_text.h"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

using micro_bt_pages::parseExpressionValue;

namespace {

// Read as UTF-8 because the model and firmware expressions hold Chinese labels, which a Latin-1
// reading would turn into characters that match nothing.
QRegularExpression pattern(const char *expression)
{
    return QRegularExpression(QString::fromUtf8(expression));
}

// A number as the pages write it: commas group digits, a point starts the fraction. Absent
// for anything else, infinities and NaN included.
std::optional<double> groupedNumber(QString text)
{
    // `text` is this function's own copy, so dropping the commas leaves the caller's text alone.
    // Where the commas stand is not checked: "3,250" becomes "3250" and "1,2,3" becomes "123".
    const auto number = dart_text::doubleTryParse(text.remove(QLatin1Char(',')));
    return number && std::isfinite(*number) ? number : std::nullopt;
}

// The number truncated to a whole one; absent beyond the range of int.
std::optional<int> truncated(std::optional<double> number)
{
    // Checked before the cast, since casting a double outside the range of int is undefined. The
    // bound itself is refused too: 2147483646.9 gives 2147483646, but 2147483647 is absent.
    if (!number || std::abs(*number) >= double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(*number);
}

// The empty fallback means the result always holds a value, so callers dereference it unchecked. A
// missing input and one with an empty value look the same to them. The expression must capture the
// value in group 2.
std::optional<QString> inputValue(const QRegularExpression &expression, const QString &page)
{
    return parseExpressionValue(expression, 2, page, QString());
}

// Walks the units from the last declared to the first, so that "mhsav" names MH/s before H/s.
std::optional<HrMeasureEnum> hashrateUnitsOf(const QString &page)
{
    // Group 2 is the heading's text, which has to end in "Sav" right before the closing tag. The
    // match is case-sensitive; lower-casing comes after it and applies to the unit names as well.
    static const QRegularExpression heading =
        pattern(R"re(<th[^>]*(cbi-section-table-cell)[^>]*>([^<]*Sav)</th>)re");
    const QString text = parseExpressionValue(heading, 2, page, QString())->toLower();
    const auto &units = EnumNames<HrMeasureEnum>::table;
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
        if (text.contains(QString::fromLatin1(unit->second).toLower()))
            return unit->first;
    return std::nullopt;
}

// A fan that does not read is left out without a gap, so when only the outlet fan reads it is the
// first element. A position in the list therefore does not prove which fan it is.
std::optional<std::vector<FanDto>> fansOf(const QString &page)
{
    static const std::array<QRegularExpression, 2> fanInputs{
        pattern(R"re(<input[^>]*(id="cbid\.table\.1\.fanspeedin")[^>]*value="([^"]*)"[^>]*>)re"),
        pattern(R"re(<input[^>]*(id="cbid\.table\.1\.fanspeedout")[^>]*value="([^"]*)"[^>]*>)re"),
    };
    std::vector<FanDto> fans;
    for (const QRegularExpression &input : fanInputs)
        if (const auto rpm = truncated(groupedNumber(*inputValue(input, page))))
            fans.push_back({.rpm = *rpm, .isOk = true});
    return fans.empty() ? std::nullopt : std::optional(std::move(fans));
}

// Rows 1 to 3 of the table. Exactly one character stands between the id and "value".
std::optional<TempRangeDto> chipTempOf(const QString &page)
{
    static const std::array<QRegularExpression, 3> rows{
        pattern(R"re(<input[^>]*(id="cbid\.table\.1\.temp")[^>]value="*([^"]*)"[^>]*>)re"),
        pattern(R"re(<input[^>]*(id="cbid\.table\.2\.temp")[^>]value="*([^"]*)"[^>]*>)re"),
        pattern(R"re(<input[^>]*(id="cbid\.table\.3\.temp")[^>]value="*([^"]*)"[^>]*>)re"),
    };
    std::vector<int> temperatures;
    for (const QRegularExpression &row : rows) {
        // Read without groupedNumber, so a comma would stay in the text here. The fraction is cut
        // off afterwards: "72.9" counts as 72.
        const auto value = dart_text::doubleTryParse(*inputValue(row, page));
        // The finite check is needed for NaN: it compares false with the bound in `truncated` and
        // would otherwise reach the cast to int.
        if (const auto whole = truncated(value && std::isfinite(*value) ? value : std::nullopt))
            temperatures.push_back(*whole);
    }
    return TempRangeDto::fromIntList(temperatures);
}

// "1d 2h 3m 4s": for each letter the first blank-separated piece holding it, the letter
// removed, read as a whole number (0 when there is none, it does not read or is negative).
std::optional<std::chrono::seconds> uptimeOf(const QString &page)
{
    static const QRegularExpression elapsed =
        pattern(R"re(<input[^>]*(id="cbid\.table\.1\.elapsed")[^>]*value="*([^"]*)"[^>]*>)re");
    // No fallback here, unlike in inputValue: a missing input makes the uptime absent, while an
    // input without one readable piece gives 0 seconds.
    const auto text = parseExpressionValue(elapsed, 2, page);
    if (!text)
        return std::nullopt;
    const QStringList pieces = text->split(QLatin1Char(' '));
    struct Part {
        QChar letter;
        qint64 seconds;
    };
    // Seconds per unit. "1d 2h 3m 4s" adds up to 86400 + 7200 + 180 + 4 = 93784 seconds.
    static constexpr std::array<Part, 4> parts{{{u'd', 86400}, {u'h', 3600}, {u'm', 60}, {u's', 1}}};
    // Beyond this the record's microseconds would overflow: no uptime a device can have.
    constexpr qint64 limit = qint64(1) << 40;
    qint64 total = 0;
    for (const Part &part : parts) {
        for (const QString &piece : pieces) {
            if (!piece.contains(part.letter))
                continue;
            // No running time is negative: such a piece counts 0 as one that does not read.
            const qint64 count =
                std::max<qint64>(0, dart_text::intTryParse(QString(piece).remove(part.letter)).value_or(0));
            // Dividing the limit avoids the overflow that multiplying a huge count could cause;
            // for days the largest count let through is 12725829. Four parts of at most 2^40
            // seconds each stay within 2^42 seconds, about 4.4e18 microseconds, which fits in 64
            // bits.
            if (count > limit / part.seconds)
                return std::nullopt;
            total += count * part.seconds;
            // Only the first piece with the letter counts, even when it does not read: "1h 2h" is
            // one hour.
            break;
        }
    }
    return std::chrono::seconds(total);
}

} // namespace

namespace micro_bt_pages {

std::optional<QString> parseExpressionValue(const QRegularExpression &expression, int group,
                                            const QString &page, std::optional<QString> fallback)
{
    const QRegularExpressionMatch match = expression.match(page);
    // Only a failed match gives the fallback. A match with an empty group gives an empty text,
    // which is how an empty field differs from a missing one.
    if (!match.hasMatch())
        return fallback;
    // Decoded after the match, so that an encoded quote cannot end the attribute early:
    // value="a&quot;b" is captured whole and then becomes a"b.
    return decodeCharacterReferences(match.captured(group));
}

// Works in one pass and never scans its own output again, so "&amp;lt;" becomes "&lt;" and not
// "<".
QString decodeCharacterReferences(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    // The digit counts are just enough for the last code point, 1114111 or 10FFFF, and small
    // enough that the number cannot overflow a uint.
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-z]{2,4});"));
    static const std::array<std::pair<const char *, char16_t>, 5> named{
        {{"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}}};
    QString decoded;
    // The end of the last reference replaced; the text from here on is not copied yet. For
    // "a&#38;b" the match spans 1 to 6, so "a" and "&" are appended, this becomes 6, and the "b"
    // follows after the loop.
    qsizetype done = 0;
    auto matches = reference.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(1);
        std::optional<char32_t> character;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero, the surrogates and values above the last code point are no characters, so such
            // a reference stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
                character = code;
        } else {
            for (const auto &[word, value] : named)
                if (name == QLatin1String(word))
                    character = value;
        }
        // `done` is not moved, so an unknown reference such as "&nbsp;" is copied unchanged with
        // the next stretch of text.
        if (!character)
            continue;
        decoded += QStringView(text).mid(done, match.capturedStart() - done);
        // A code point above FFFF takes two UTF-16 units, so one QChar would not be enough.
        decoded += QString::fromUcs4(&*character, 1);
        done = match.capturedEnd();
    }
    decoded += QStringView(text).mid(done);
    return decoded;
}

// Goes by the password field alone. The attribute must be written exactly like this, in the same
// case and with double quotes.
bool isLoginPage(const QString &page)
{
    return page.contains(QLatin1String("name=\"luci_password\""));
}

} // namespace micro_bt_pages

WhatsMinerStats WhatsMinerStats::fromHtml(const QString &page)
{
    static const QRegularExpression averageRate =
        pattern(R"re(<input[^>]*(id="cbid\.table\.4\.mhsav")[^>]*value="([^"]*)"[^>]*>)re");
    static const QRegularExpression power =
        pattern(R"re(<input[^>]*(id="cbid\.table\.1\.power")[^>]*value="*([^"]*)"[^>]*>)re");
    WhatsMinerStats stats;
    stats.hashrateUnits = hashrateUnitsOf(page);
    const auto rate = groupedNumber(*inputValue(averageRate, page));
    // Needs the unit set above. A number without a known unit is dropped, while a unit without a
    // readable number stays in the record.
    if (rate && stats.hashrateUnits)
        stats.hashrate = Hashrate{*rate, *stats.hashrateUnits}.toNormalized();
    stats.power = groupedNumber(*inputValue(power, page));
    stats.fans = fansOf(page);
    stats.chipTemp = chipTempOf(page);
    stats.uptime = uptimeOf(page);
    return stats;
}

WhatsMinerStatsOverview WhatsMinerStatsOverview::fromHtml(const QString &page)
{
    // The English label may go on after "Model", but the Chinese one must fill its cell. The value
    // is the next cell, whose tag may carry no attributes, and no other tag may stand between the
    // two.
    static const QRegularExpression model =
        pattern(R"re(<td[^>]*>(Model[^<]*|主机型号)</td>[^<]*<td>([^<]*)</td>)re");
    static const QRegularExpression firmware =
        pattern(R"re(<td[^>]*>(Firmware[^<]*|固件版本)</td>[^<]*<td>([^<]*)</td>)re");
    // A missing row leaves its field absent; a row with an empty cell gives an empty text.
    return {.model = parseExpressionValue(model, 2, page),
            .firmwareVersion = parseExpressionValue(firmware, 2, page)};
}

WhatsMinerPools WhatsMinerPools::fromHtml(const QString &page)
{
    // Per slot: the URL, worker and password inputs.
    static const std::array<std::array<QRegularExpression, 3>, 3> slotInputs = [] {
        std::array<std::array<QRegularExpression, 3>, 3> inputs;
        for (int slot = 0; slot < 3; ++slot) {
            // The page counts its slots from 1, so slot 0 looks for pool1url, pool1user and
            // pool1pw. As the expressions begin at the name, the value has to come after it within
            // the same tag.
            const QString prefix = QStringLiteral(R"re(name="cbid\.pools\.default\.pool%1)re").arg(slot + 1);
            inputs[slot] = {QRegularExpression(prefix + QStringLiteral(R"re(url"[^>]*value="([^"]*)")re")),
                            QRegularExpression(prefix + QStringLiteral(R"re(user"[^>]*value="([^"]*)")re")),
                            QRegularExpression(prefix + QStringLiteral(R"re(pw"[^>]*value="([^"]*)")re"))};
        }
        return inputs;
    }();
    static const QRegularExpression token =
        pattern(R"re(<input[^>]*name="token"[^>]*value="([^"]*)"[^>]*>)re");
    static const QRegularExpression coinType =
        pattern(R"re(<option[^>]*id="cbid\.pools\.default\.coin_type[^"]*"[^>]*value="([^"]*)"[^>]*>)re");
    // The lookahead finds "selected" anywhere in the tag without consuming it, so it may stand
    // before or after the id and the value.
    static const QRegularExpression selectedCoinType = pattern(
        R"re(<option(?=[^>]*\sselected)[^>]*id="cbid\.pools\.default\.coin_type[^"]*"[^>]*value="([^"]*)"[^>]*>)re");
    WhatsMinerPools record;
    for (const auto &[url, user, password] : slotInputs) {
        const auto values =
            std::array{parseExpressionValue(url, 1, page), parseExpressionValue(user, 1, page),
                       parseExpressionValue(password, 1, page)};
        // All three are checked before they are dereferenced below. An input that is present but
        // empty passes, so an unused slot still gets its entry and the slots keep their positions.
        for (const auto &value : values)
            if (!value)
                throw std::invalid_argument("not a pools page: a pool input is missing");
        record.pools.push_back({.url = *values[0], .worker = *values[1], .password = *values[2]});
    }
    // An empty text is the last fallback for both the token and the coin type, so these
    // dereferences always find a value and neither can make the page fail.
    record.token = *parseExpressionValue(token, 1, page, QString());
    // The selected coin goes back with every write; the first option stands in for none.
    record.coinType =
        *parseExpressionValue(selectedCoinType, 1, page, parseExpressionValue(coinType, 1, page, QString()));
    return record;
}

Json WhatsMinerPools::toJson() const
{
    // Made an array explicitly, so that a record without pools is written as [] and not as null,
    // which fromJson would refuse.
    Json list = Json::array();
    for (const MinerPool &pool : pools)
        list.push_back(pool.toJson());
    return Json{{"pools", list}, {"coinType", coinType}, {"token", token}};
}

WhatsMinerPools WhatsMinerPools::fromJson(const Json &json)
{
    // A member that is missing arrives here as null, so one check refuses both missing and
    // non-text members.
    const auto text = [](const Json &value) {
        if (!value.is_string())
            throw std::invalid_argument("a WhatsMiner pools form member that is no text");
        return QString::fromStdString(value.get<std::string>());
    };
    // The object test comes first because `value` may only be called on an object. The number of
    // pools is not checked: an empty array gives a record without pools.
    if (!json.is_object() || !json.value("pools", Json()).is_array())
        throw std::invalid_argument("not a WhatsMiner pools form");
    WhatsMinerPools record{.coinType = text(json.value("coinType", Json())),
                           .token = text(json.value("token", Json()))};
    for (const Json &pool : json.at("pools")) {
        if (!pool.is_object())
            throw std::invalid_argument("a WhatsMiner pool that is no object");
        record.pools.push_back({.url = text(pool.value("url", Json())),
                                .worker = text(pool.value("worker", Json())),
                                .password = text(pool.value("password", Json()))});
    }
    return record;
}
