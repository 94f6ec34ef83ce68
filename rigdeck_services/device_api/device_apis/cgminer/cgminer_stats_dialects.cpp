// The firmware dialects of the cgminer "STATS" reply, read into one normalised record.

#include "device_api/device_apis/cgminer/cgminer_replies.h"
#include "device_api/device_apis/cgminer/cgminer_reply_fields.h"
#include "util/compiled_expression.h"
#include "util/decimal_integer.h"

#include <QDebug>
#include <QRegularExpression>
#include <array>
#include <cmath>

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

// The integer parts of a text of several temperatures ("47-34-34-47", "80 82 81").
std::vector<int> integerParts(const QString &text, QChar separator)
{
    std::vector<int> values;
    for (const QString &part : text.split(separator))
        if (const auto value = parseDecimalInteger(part))
            values.push_back(static_cast<int>(*value));
    return values;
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
    // Some builds end the type with a line break.
    return QString(*type).remove(versionInBrackets).simplified();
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
    stats.totalConsumption = chainConsumption(second);
    std::vector<int> fans;
    for (const char *key : {"fan1", "fan2", "fan3", "fan4", "fan5", "fan6"})
        if (const auto rpm = wholeNumberAt(second, key))
            fans.push_back(*rpm);
    stats.fans = fanList(std::move(fans));
}

Stats fromStockAntminerJson(const Json &first, const Json &second)
{
    Stats stats;
    readAntminerCommon(first, second, stats);
    stats.firmware = stockFirmwareOf(first);
    if (second.contains("GHS av"))
        stats.detectedType = FirmwareVendorEnum::bitmain;
    const auto average = realAt(second, "GHS av");
    // "CHAIN AVG HASHRATE1": "13.56 TH/s" names the unit in its last word.
    const auto chainRate = textAt(second, "CHAIN AVG HASHRATE1");
    if (chainRate && chainRate->contains(QLatin1String("/s")))
        stats.hashrateUnits = tryParseHrMeasure(chainRate->section(u' ', -1, -1, QString::SectionSkipEmpty));
    if (!stats.hashrateUnits)
        stats.hashrateUnits =
            antminerAverageUnit(stats.type.value_or(QString()), average, chainSum(second, "chain_rate"));
    stats.hashrateAvg = normalised(average, stats.hashrateUnits);
    stats.hashrateInst = normalised(realAt(second, "GHS 5s"), stats.hashrateUnits);
    stats.chipTemp = TempRangeDto::fromIntList(chainTemperatures(second, "temp2_"));
    stats.pcbTemp = TempRangeDto::fromIntList(chainTemperatures(second, "temp"));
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
    // Each board's sensors in one text: "47-34-34-47".
    const auto boardTexts = [](const Json &value) {
        return value.is_string() ? integerParts(QString::fromStdString(value.get<std::string>()), u'-')
                                 : std::vector<int>{};
    };
    stats.chipTemp = TempRangeDto::fromIntList(chainTemperatures(second, "temp_chip", boardTexts));
    stats.pcbTemp = TempRangeDto::fromIntList(chainTemperatures(second, "temp_pcb", boardTexts));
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

// An Avalon module's items name[value]: "Ver[1246_A3] GHSavg[90123.4] MTmax[80 82] Fan1[3000]".
using ModuleItems = QHash<QString, QString>;

ModuleItems itemsOf(const QString &module)
{
    ModuleItems items;
    static const QRegularExpression item(QStringLiteral(R"re((\w*)(\[([^\]]*)\])( ?))re"));
    auto matches = item.globalMatch(module);
    while (matches.hasNext()) {
        const auto match = matches.next();
        items.insert(match.captured(1), match.captured(3));
    }
    return items;
}

// The number n of a key "MM ID<n>", the module string of an Avalon controller; none for
// another key.
std::optional<int> moduleNumber(const std::string &key)
{
    static constexpr std::string_view prefix = "MM ID";
    if (!key.starts_with(prefix))
        return std::nullopt;
    const auto number = parseDecimalInteger(QString::fromStdString(key.substr(prefix.size())));
    return number && *number >= 0 ? std::optional(static_cast<int>(*number)) : std::nullopt;
}

// The module strings of every entry, each entry's by their number. Newer controllers hold
// one under "MM ID0"; the 7, 8 and 9 series number theirs from "MM ID1".
std::vector<QString> avalonModules(const Json &list)
{
    std::vector<QString> modules;
    for (const Json &entry : list) {
        std::vector<std::pair<int, QString>> numbered;
        for (const auto &[key, value] : entry.items())
            if (const auto number = moduleNumber(key))
                numbered.emplace_back(*number, requiredText(entry, key));
        std::ranges::stable_sort(numbered, {}, &std::pair<int, QString>::first);
        for (auto &[number, module] : numbered)
            modules.push_back(std::move(module));
    }
    return modules;
}

// The first of `names` the module has.
std::optional<QString> itemOf(const ModuleItems &items, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (const auto found = items.find(QLatin1String(name)); found != items.end())
            return *found;
    return std::nullopt;
}

// The controller's statistics, its modules' items summed or ranged over the modules. Only the
// measured rate "GHSavg" counts: "GHSmm" is a nominal figure computed from the clock settings
// (up to 2.6 times the measured rate), so modules without "GHSavg" (the 7, 8 and 9 series)
// give no rate and the summary's stands. A controller with "MM ID0" always reports "GHSavg":
// without it the reply is no statistics this reader knows.
Stats fromAvalonJson(const Json &list, const std::vector<QString> &moduleStrings)
{
    const Json &first = list.at(0);
    std::vector<ModuleItems> modules;
    for (const QString &module : moduleStrings)
        modules.push_back(itemsOf(module));
    Stats stats;
    const auto id = first.find("ID");
    stats.type = QStringLiteral("Avalon ") + (id == first.end() ? QString() : anyText(*id));
    if (const auto version = itemOf(modules.front(), {"Ver"}))
        stats.firmware = version->section(u'_', 0, 0);
    stats.detectedType = FirmwareVendorEnum::canaan;
    stats.hashrateUnits = HrMeasureEnum::gHs;
    if (list.size() > 1)
        stats.elapsed = elapsedOf(list.at(1));
    std::optional<double> average = 0;
    for (const ModuleItems &module : modules) {
        bool parsed = false;
        const double rate = module.value(QStringLiteral("GHSavg")).toDouble(&parsed);
        average = average && parsed ? std::optional(*average + rate) : std::nullopt;
    }
    if (!average && first.contains("MM ID0"))
        throw std::invalid_argument("\"GHSavg\" is no number");
    stats.hashrateAvg = normalised(average, stats.hashrateUnits);
    std::vector<int> chipTemperatures;
    std::vector<int> fans;
    for (const ModuleItems &module : modules) {
        if (const auto highest = itemOf(module, {"MTmax", "TMax"}))
            std::ranges::copy(integerParts(*highest, u' '), std::back_inserter(chipTemperatures));
        bool numbered = false;
        for (int fan = 1; fan <= 6; ++fan) {
            const auto rpm = parseDecimalInteger(module.value(QStringLiteral("Fan%1").arg(fan)));
            numbered = numbered || module.contains(QStringLiteral("Fan%1").arg(fan));
            if (rpm)
                fans.push_back(static_cast<int>(*rpm));
        }
        if (const auto rpm = parseDecimalInteger(module.value(QStringLiteral("Fan"))); rpm && !numbered)
            fans.push_back(static_cast<int>(*rpm));
    }
    stats.chipTemp = TempRangeDto::fromIntList(chipTemperatures);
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
    if (const auto modules = avalonModules(list); !modules.empty())
        return fromAvalonJson(list, modules);
    if (list.size() <= 3)
        return fromAntminerJson(list);
    if (isWhatsMinerList(list))
        return {};
    return fromAuradineJson(list);
}

} // namespace

HrMeasureEnum antminerAverageUnit(const QString &model, std::optional<double> average,
                                  std::optional<double> chainRateSum)
{
    struct Series {
        const char *mark;
        HrMeasureEnum unit;
    };
    // Equihash (Z), scrypt (L3), X11 (D3) and Ethash (E3): every other model counts GH/s.
    static constexpr auto series = std::to_array<Series>({
        {"ner Z", HrMeasureEnum::kSols},
        {"ner L3", HrMeasureEnum::mHs},
        {"ner D3", HrMeasureEnum::mHs},
        {"ner E3", HrMeasureEnum::mHs},
    });
    HrMeasureEnum unit = HrMeasureEnum::gHs;
    for (const Series &entry : series)
        if (model.contains(QLatin1String(entry.mark)))
            unit = entry.unit;
    // About 1000 times the chains' own rates (10^1.5 to 10^4.5 times, whatever the boards'
    // spread): the average counts the unit below the chains'.
    if (average && chainRateSum && *chainRateSum > 0) {
        const double ratio = *average / *chainRateSum;
        const bool unitBelow = ratio >= std::pow(10, 1.5) && ratio < std::pow(10, 4.5);
        if (unitBelow && hrStep(unit) > 0)
            unit = static_cast<HrMeasureEnum>(static_cast<int>(unit) - 1);
    }
    return unit;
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
