/*
 * Produces the texts, colours and column widths with which device fields and filters are shown.
 * fieldText() words a few fields itself and leaves the others to the device's own display value.
 * filterRepresentation() splits a filter by its kind and builds a chip of field name, comparison,
 * value and icon. Both draw on the same helpers for lock states, fee availability and range names,
 * so a value reads alike in a cell and in a filter. Nothing here changes between calls; the
 * patterns and tables kept are constant.
 */
#include "app_extensions/miner_texts.h"

#include "app_extensions/enum_translations.h"
#include "app_extensions/value_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "models/miner/miner.h"
#include "theme/ui_theme.h"
#include "ui_components/tag/tag_enums.h"
#include "util/dart_text.h"
#include "util/overloaded.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace miner_texts {

namespace {

using F = MinerFieldEnum;

// Stands for an absent value, in device fields as well as in filter chips.
const QString kNoValue = QStringLiteral("--");

QString boolValueText(bool value, const char *whenTrue, const char *whenFalse)
{
    // A lock state, for example, becomes the key "enum.miner_field_bool_values.unlocked".
    return i18n::tr(QStringLiteral("enum.miner_field_bool_values.") +
                    QLatin1String(value ? whenTrue : whenFalse));
}

QString defaultRangeName(int index)
{
    // Ranges are counted from 0 in the data and from 1 on screen: index 2 is named with "3".
    return i18n::trArgs(QStringLiteral("network_groups.dialogs.edit_group.ip_range.default_range_name"),
                        {QString::number(index + 1)});
}

QString numberText(double value)
{
    // A whole number survives the cast to an integer and back and is written without a decimal
    // part: 95.0 gives "95", while 95.5 differs from 95 and goes to the decimal form.
    return value == static_cast<double>(static_cast<long long>(value))
               ? QString::number(static_cast<long long>(value))
               : dart_text::doubleToString(value);
}

QString boolFilterValue(const MinerFilterBool &filter)
{
    // This test must come before the one for a missing value: a lock filter without a value reads
    // as "locked", whereas other fields show "--".
    if (filter.field == F::lockState)
        return boolValueText(filter.filteringValue.value_or(false), "unlocked", "locked");
    if (!filter.filteringValue)
        return kNoValue;
    if (filter.field == F::defFeeOnline)
        return boolValueText(*filter.filteringValue, "available", "unavailable");
    return i18n::tr(*filter.filteringValue ? QStringLiteral("true") : QStringLiteral("false"));
}

QString variantsComparison(bool includes, bool single)
{
    // Whether the filter includes or excludes and whether it has one variant choose among four
    // keys; excluding three variants gives "exclusive_multiple_string_filter".
    const char *key = includes ? (single ? "inclusive_string_filter" : "inclusive_multiple_string_filter")
                               : (single ? "exclusive_string_filter" : "exclusive_multiple_string_filter");
    return i18n::tr(QStringLiteral("miners_list.filter.") + QLatin1String(key));
}

// The chip of a filter on variants: the count of variants as its value unless `single` names
// the one variant, and the list icon for other than one variant.
MinerFilterRepresentation variantsChip(MinerFieldEnum field, bool includes, std::size_t count,
                                       const std::optional<QString> &single)
{
    MinerFilterRepresentation chip{trMinerField(field), variantsComparison(includes, count == 1), {}, {}};
    // Both conditions are needed. Three variants show the plural text for 3 even if a name was
    // passed, and one variant without a name shows the text for 1.
    chip.value = single && count == 1 ? *single
                                      : i18n::plural(QStringLiteral("miners_list.filter.selected"),
                                                     static_cast<double>(count));
    if (count != 1)
        chip.icon = lineIcon(0xE95A);
    return chip;
}

} // namespace

QString withoutTags(const QString &text)
{
    // A tag runs from a "#" to the next "#" or the end of the text, spaces included, so "M1#a b#c"
    // is cut down to "M1". Words after a tag belong to it and go too.
    static const QRegularExpression tag(QStringLiteral("#([^#]*)"));
    // The removal works in place, hence the copy of the constant argument.
    return QString(text).remove(tag);
}

QString modelText(const QString &model)
{
    static const QRegularExpression tag(QStringLiteral("#([^#]*)"));
    QStringList tags;
    // The captured group leaves out the "#": "M1#a#b" collects "a" and "b" and ends as "M1 (a,
    // b)".
    for (const auto &match : tag.globalMatch(model))
        tags << match.captured(1);
    if (tags.isEmpty())
        return model;
    return withoutTags(model) + QStringLiteral(" (") + tags.join(QStringLiteral(", ")) + QLatin1Char(')');
}

std::optional<QString> rangeName(int index, const Farm &group)
{
    // An index outside the group's ranges, negative ones included, has no name; the callers here
    // turn that into "--".
    if (index < 0 || index >= group.ranges().size())
        return std::nullopt;
    return group.ranges().at(index).name().value_or(defaultRangeName(index));
}

QString fieldText(const MinerFields &miner, const Farm &group, MinerFieldEnum field)
{
    // The cases are the fields that need a translation, the group or a reworked text. A field not
    // listed shows what getFieldDisplayValue() returns.
    switch (field) {
    case F::range:
        return rangeName(miner.range, group).value_or(kNoValue);
    case F::model:
        return modelText(miner.getFieldDisplayValue(F::model));
    case F::lockState:
        return boolValueText(miner.unlocked, "unlocked", "locked");
    case F::defFeeOnline:
        // Unlike the lock state above, this flag is optional and so has three outcomes: available,
        // unavailable and "--".
        return miner.devFeeOnline ? boolValueText(*miner.devFeeOnline, "available", "unavailable") : kNoValue;
    case F::uptime:
        return miner.uptime ? value_texts::toLocalizedString(*miner.uptime) : kNoValue;
    case F::hotelFeeEnabled: {
        // The value is itself a text that completes a key under "common.", so each text it can
        // hold needs a translation there.
        const auto value = miner.getTypedFieldValue<QString>(F::hotelFeeEnabled);
        return value ? i18n::tr(QStringLiteral("common.") + *value) : kNoValue;
    }
    case F::firmwareBuildDate:
        // The firmware is tested first because its creation time is reached through it.
        if (!miner.firmware || !miner.firmware->created)
            return kNoValue;
        return value_texts::toLocalizedString(miner.firmware->created->toUTC(), AppDateFormat::dateTimeShort);
    default:
        return miner.getFieldDisplayValue(field);
    }
}

QString fieldText(const Miner &miner, MinerFieldEnum field)
{
    return fieldText(miner, miner.farm(), field);
}

std::optional<QColor> stateOverrideBackground(std::optional<MinerStateEnum> state, const UiTheme &theme)
{
    // An empty state equals none of the three, so a device of unknown state gets no override.
    if (state == MinerStateEnum::stopped || state == MinerStateEnum::restarting ||
        state == MinerStateEnum::shuttingDown)
        return theme.colorScheme().bg().color();
    return std::nullopt;
}

QColor chainStateColor(const UiTheme &theme, ChainStateEnum state)
{
    const auto &scheme = theme.colorScheme();
    const UiColorSet info = getColorSet(TagTypeEnum::info, theme);
    switch (state) {
    case ChainStateEnum::initializing:
        return scheme.warning().main;
    case ChainStateEnum::mining:
        return scheme.success().main;
    case ChainStateEnum::stopped:
        return info.main;
    case ChainStateEnum::failure:
        return scheme.error().main;
    // The remaining states take a tint from the same colour set as a stopped chain, which keeps
    // the two apart.
    default:
        return info.tint20;
    }
}

bool isGroupingAvailable(MinerFieldEnum field)
{
    // A field not listed, such as ip or hashrate, is refused for grouping.
    static constexpr std::array grouping = {F::model,
                                            F::minerStatus,
                                            F::platform,
                                            F::installType,
                                            F::firmware,
                                            F::firmwareBuildDate,
                                            F::firmwareBuildName,
                                            F::minerPreset,
                                            F::currentPreset,
                                            F::topPreset,
                                            F::range,
                                            F::poolAccount};
    return std::ranges::find(grouping, field) != grouping.end();
}

double widthFactor(MinerFieldEnum field)
{
    struct Row {
        double factor;
        std::vector<MinerFieldEnum> fields;
    };
    // The first row holding the field wins, so a field should stand in one row only. The rows run
    // from wide to narrow for the reader; the search does not depend on it. Fields in no row get
    // 6.5.
    static const std::vector<Row> rows = {
        {22, {F::pool1url, F::pool2url, F::pool3url, F::hotelFeeUrl}},
        {16, {F::chainSerials}},
        {15, {F::fanSpeed, F::minerPreset, F::currentPreset, F::minPreset, F::topPreset}},
        {14.5, {F::serial}},
        {13.5, {F::firmwareBuildDate, F::psuSerial}},
        {12, {F::chainModels, F::psuModel}},
        {11, {F::ip}},
        {10, {F::firmware}},
        {9.5, {F::hashrate, F::instantHashrate}},
        {8.6, {F::boardTemp}},
        {8.4, {F::uptime}},
        {8, {F::chipTemp}},
        {7, {F::power, F::chainStatus}},
    };
    for (const auto &row : rows)
        if (std::ranges::find(row.fields, field) != row.fields.end())
            return row.factor;
    return 6.5;
}

double columnWidth(MinerFieldEnum field, const UiTheme &theme)
{
    // Widths follow the theme's u2: were it 8, the ip column would be 2 * 8 * 11 = 176 wide and an
    // unlisted field 104.
    return 2 * theme.size().u2() * widthFactor(field);
}

bool isChainStateAnimated(ChainStateEnum state)
{
    return state == ChainStateEnum::initializing || state == ChainStateEnum::failure;
}

MinerFilterRepresentation filterRepresentation(const MinerFilter &filter, const Farm *group)
{
    // Each kind of filter has its own handler. std::visit must find one for every alternative, so
    // a new kind does not compile until it is handled here.
    return std::visit(
        Overloaded{
            [](const MinerFilterNumeric &numeric) {
                // The spaces around the comparison are added here because comparison and value are
                // separate parts of the chip.
                return MinerFilterRepresentation{trMinerField(numeric.field),
                                                 QLatin1Char(' ') + comparisonText(numeric.comparisonType) +
                                                     QLatin1Char(' '),
                                                 numberText(numeric.value),
                                                 {}};
            },
            [](const MinerFilterBool &flag) {
                return MinerFilterRepresentation{
                    trMinerField(flag.field),
                    i18n::tr(flag.includes ? QStringLiteral("miners_list.filter.inclusive_bool_filter")
                                           : QStringLiteral("miners_list.filter.exclusive_bool_filter")),
                    boolFilterValue(flag),
                    {}};
            },
            [](const MinerFilterString &text) {
                // front() is read only when there is exactly one variant. Its tags are dropped
                // from the chip's text; the filter itself is left as it is.
                const auto single = text.variants.size() == 1
                                        ? std::optional(withoutTags(text.variants.front()))
                                        : std::nullopt;
                return variantsChip(text.field, text.includes, text.variants.size(), single);
            },
            [group](const MinerFilterRange &ranges) {
                // Without the group the one range cannot be named: it reads as a count too.
                std::optional<QString> single;
                // The group is tested before it is dereferenced. A single range that the group
                // does not have reads as "--", not as a count, because the name is then set.
                if (group && ranges.variants.size() == 1)
                    single = rangeName(ranges.variants.front(), *group).value_or(kNoValue);
                return variantsChip(ranges.field, ranges.includes, ranges.variants.size(), single);
            },
        },
        filter.kind());
}

} // namespace miner_texts
