// The firmware dialects of the cgminer "STATS" reply, read into one normalised record.

#include "device_api/device_apis/cgminer/cgminer_replies.h"
#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"
#include "util/compiled_expression.h"
#include "util/decimal_integer.h"

#include <QDebug>
#include <QRegularExpression>

using namespace cgminer_fields;

namespace {

using Stats = CgminerCommonStatsDto;

std::optional<int> wholeNumberAt(const Json &entry, const char *key)
{
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_number())
        return std::nullopt;
    return static_cast<int>(found->get<double>());
}

// The numeric values among `keys`, truncated; values of other kinds are skipped.
std::vector<int> numbersAt(const Json &entry, std::initializer_list<const char *> keys)
{
    std::vector<int> values;
    for (const char *key : keys)
        if (const auto value = wholeNumberAt(entry, key))
            values.push_back(*value);
    return values;
}

// Temperatures written as texts of several values ("47-34-34-47"): absent when every text is
// absent, else the range of all integer parts together.
std::optional<TempRangeDto> rangeOfTexts(const std::vector<std::optional<QString>> &texts, QChar separator)
{
    if (std::none_of(texts.begin(), texts.end(), [](const auto &text) { return text.has_value(); }))
        return std::nullopt;
    std::vector<int> values;
    for (const auto &text : texts) {
        if (!text)
            continue;
        for (const QString &part : text->split(separator))
            if (const auto value = parseDecimalInteger(part))
                values.push_back(static_cast<int>(*value));
    }
    return TempRangeDto::fromIntList(values);
}

std::optional<QString> textAt(const Json &entry, const char *key)
{
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

std::optional<Hashrate> normalised(std::optional<double> rate, std::optional<HrMeasureEnum> unit)
{
    if (!rate || !unit)
        return std::nullopt;
    return Hashrate{*rate, *unit}.toNormalized();
}

std::optional<double> realAt(const Json &entry, const char *key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->is_number() ? std::optional(found->get<double>()) : std::nullopt;
}

std::optional<std::vector<int>> fanList(std::vector<int> fans)
{
    return fans.empty() ? std::nullopt : std::optional(std::move(fans));
}

// The model from "Type" without the miner version in brackets: "Antminer S19 (4.9.2)" with
// "Cgminer" 4.9.2 gives "Antminer S19".
std::optional<QString> typeOf(const Json &first)
{
    const auto type = optionalText(first, "Type");
    if (!type)
        return std::nullopt;
    const auto version = first.find("Cgminer");
    const QString versionText = version == first.end() ? QStringLiteral("null") : anyText(*version);
    const QRegularExpression versionInBrackets = compiledExpression(
        QStringLiteral("[ ]?\\(.*") + QRegularExpression::escape(versionText) + QStringLiteral(".*\\)"));
    return QString(*type).remove(versionInBrackets);
}

// The miner program of the first entry, in this order of keys.
std::optional<QString> stockFirmwareOf(const Json &first)
{
    struct Source {
        const char *key;
        const char *prefix;
    };
    static constexpr auto sources = std::to_array<Source>({
        {"Cgminer", ""},
        {"BMMiner", "BM "},
        {"CompileTime", ""},
        {"CGMiner", "CG "},
        {"Miner", ""},
    });
    for (const Source &source : sources)
        if (const auto found = first.find(source.key); found != first.end())
            return QString::fromLatin1(source.prefix) + anyText(*found);
    return std::nullopt;
}

std::chrono::seconds elapsedOf(const Json &entry)
{
    const auto found = entry.find("Elapsed");
    if (found == entry.end() || !found->is_number_integer())
        throw std::invalid_argument("\"Elapsed\" is no whole number of seconds");
    return std::chrono::seconds(found->get<qint64>());
}

// What the stock firmware and the maker's firmware read alike.
void readAntminerCommon(const Json &first, const Json &second, Stats &stats)
{
    stats.type = typeOf(first);
    stats.elapsed = elapsedOf(second);
    std::optional<double> consumption;
    for (const char *key : {"chain_consumption1", "chain_consumption2", "chain_consumption3"})
        if (const auto chain = realAt(second, key))
            consumption = consumption.value_or(0) + *chain;
    if (consumption)
        stats.totalConsumption = static_cast<int>(*consumption);
    stats.fans = fanList(numbersAt(second, {"fan1", "fan2", "fan3", "fan4", "fan5", "fan6"}));
}

Stats fromStockAntminerJson(const Json &first, const Json &second)
{
    Stats stats;
    readAntminerCommon(first, second, stats);
    stats.firmware = stockFirmwareOf(first);
    if (second.contains("GHS av"))
        stats.detectedType = FirmwareVendorEnum::bitmain;
    // "CHAIN AVG HASHRATE1": "13.56 TH/s" names the unit in its last word.
    const auto chainRate = textAt(second, "CHAIN AVG HASHRATE1");
    if (chainRate && chainRate->contains(QLatin1String("/s")))
        stats.hashrateUnits = tryParseHrMeasure(chainRate->section(u' ', -1, -1, QString::SectionSkipEmpty));
    if (!stats.hashrateUnits)
        stats.hashrateUnits = antminerAverageUnit(stats.type.value_or(QString()));
    stats.hashrateAvg = normalised(realAt(second, "GHS av"), stats.hashrateUnits);
    stats.hashrateInst = normalised(realAt(second, "GHS 5s"), stats.hashrateUnits);
    stats.chipTemp = TempRangeDto::fromIntList(numbersAt(second, {"temp2_1", "temp2_2", "temp2_3"}));
    stats.pcbTemp = TempRangeDto::fromIntList(numbersAt(second, {"temp1", "temp2", "temp3"}));
    return stats;
}

Stats fromPelmoraJson(const Json &first, const Json &second)
{
    Stats stats;
    readAntminerCommon(first, second, stats);
    if (const auto compileTime = first.find("CompileTime"); compileTime != first.end())
        stats.firmware = anyText(*compileTime);
    stats.detectedType = FirmwareVendorEnum::kelvo;
    stats.hashrateUnits = HrMeasureEnum::gHs;
    stats.hashrateAvg = normalised(realAt(second, "GHS av"), stats.hashrateUnits);
    stats.hashrateInst = normalised(realAt(second, "GHS 5s"), stats.hashrateUnits);
    const auto texts = [&](std::initializer_list<const char *> keys) {
        std::vector<std::optional<QString>> values;
        for (const char *key : keys)
            values.push_back(textAt(second, key));
        return values;
    };
    stats.chipTemp = rangeOfTexts(texts({"temp_chip1", "temp_chip2", "temp_chip3"}), u'-');
    stats.pcbTemp = rangeOfTexts(texts({"temp_pcb1", "temp_pcb2", "temp_pcb3"}), u'-');
    return stats;
}

// Two entries: the version entry, then the statistics. The maker's firmware marks its
// statistics with per-board sensor texts ("temp_pcb1"); the stock firmware writes them too,
// but names its miner program ("BMMiner", "Cgminer") in the version entry.
Stats fromAntminerJson(const Json &list)
{
    if (list.size() < 2)
        return {};
    const Json &first = list.at(0);
    const Json &second = list.at(1);
    const bool stockProgram = first.contains("BMMiner") || first.contains("Cgminer");
    if (second.contains("temp_pcb1") && !stockProgram)
        return fromPelmoraJson(first, second);
    return fromStockAntminerJson(first, second);
}

// "MM ID0" holds items name[value]: "Ver[1246_A3] GHSavg[90123.4] MTmax[80 82] Fan1[3000]".
Stats fromAvalonJson(const Json &list)
{
    const Json &first = list.at(0);
    QHash<QString, QString> items;
    static const QRegularExpression item(QStringLiteral(R"re((\w*)(\[([^\]]*)\])( ?))re"));
    auto matches = item.globalMatch(requiredText(first, "MM ID0"));
    while (matches.hasNext()) {
        const auto match = matches.next();
        items.insert(match.captured(1), match.captured(3));
    }
    Stats stats;
    const auto id = first.find("ID");
    stats.type = QStringLiteral("Avalon ") + (id == first.end() ? QString() : anyText(*id));
    if (items.contains(QStringLiteral("Ver")))
        stats.firmware = items.value(QStringLiteral("Ver")).section(u'_', 0, 0);
    stats.detectedType = FirmwareVendorEnum::canaan;
    stats.hashrateUnits = HrMeasureEnum::gHs;
    if (list.size() > 1)
        stats.elapsed = elapsedOf(list.at(1));
    bool parsed = false;
    const double average = items.value(QStringLiteral("GHSavg")).toDouble(&parsed);
    if (!parsed)
        throw std::invalid_argument("\"GHSavg\" is no number");
    stats.hashrateAvg = normalised(average, stats.hashrateUnits);
    if (items.contains(QStringLiteral("MTmax")))
        stats.chipTemp = rangeOfTexts({items.value(QStringLiteral("MTmax"))}, u' ');
    std::vector<int> fans;
    for (int fan = 1; fan <= 6; ++fan)
        if (const auto rpm = parseDecimalInteger(items.value(QStringLiteral("Fan%1").arg(fan))))
            fans.push_back(static_cast<int>(*rpm));
    stats.fans = fanList(std::move(fans));
    return stats;
}

Stats fromAuradineJson(const Json &list)
{
    Stats stats;
    stats.elapsed = elapsedOf(list.at(0));
    stats.detectedType = FirmwareVendorEnum::auradine;
    return stats;
}

// WhatsMiner firmware lists one entry per hash board ("SM0", "SM1", …) and per pool: its
// statistics carry nothing this record holds, and their count is no sign of Auradine.
bool isWhatsMinerList(const Json &list)
{
    return textAt(list.at(0), "ID").value_or(QString()).startsWith(QLatin1String("SM"));
}

Stats readDialect(const Json &list)
{
    if (list.at(0).contains("MM ID0"))
        return fromAvalonJson(list);
    if (list.size() <= 3)
        return fromAntminerJson(list);
    if (isWhatsMinerList(list))
        return {};
    return fromAuradineJson(list);
}

} // namespace

HrMeasureEnum antminerAverageUnit(const QString &model)
{
    if (model.contains(QLatin1String("ner Z")))
        return HrMeasureEnum::kSols;
    if (model.contains(QLatin1String("ner L3")))
        return HrMeasureEnum::mHs;
    return HrMeasureEnum::gHs;
}

CgminerCommonStatsDto CgminerCommonStatsDto::fromJson(const Json &value)
{
    if (!value.is_array() || value.empty())
        return {};
    try {
        for (const Json &entry : value)
            if (!entry.is_object())
                throw std::invalid_argument("a STATS entry that is no object");
        return readDialect(value);
    } catch (const std::exception &error) {
        // A warning in the log, not the console: the console may carry an export.
        qWarning().noquote() << "CgminerCommonStatsDto decoding error:\n" << error.what();
        return {};
    }
}
