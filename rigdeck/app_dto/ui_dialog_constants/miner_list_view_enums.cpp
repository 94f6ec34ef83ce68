/*
 * Turns the device list's view choices into texts, translation keys, field lists, tile sizes, tile
 * labels and tag colours. The member name of an enum is joined to one prefix for its plain text
 * form and to another for the key handed to the translator, so renaming a member changes both. An
 * overview tile takes two calls with the same mode, one for its text and one for its colour, and
 * each goes to a hashrate or a temperature branch. Between calls only constant field lists and a
 * label cache per thread are kept.
 */
#include "app_dto/ui_dialog_constants/miner_list_view_enums.h"

#include "app_infrastructure/localization/translator.h"
#include "models/miner/miner_fields.h"
#include "support/ui_recent_cache.h"
#include "theme/ui_theme.h"
#include "util/dart_text.h"

#include <bit>

namespace {

template <typename E>
QString prefixed(const char *prefix, E value)
{
    return QLatin1String(prefix) + enumNameText(value);
}

// The scale a tile's number is read in: TH/s for hashes, KSol/s for solutions (a device finds
// tens to hundreds of KSol/s, which TSol/s would turn into a row of points).
double tileScaleValue(const Hashrate &hashrate)
{
    // The absolute value is taken in giga units: 0.00005 GSol/s times 1e6 reads as 50 KSol/s.
    constexpr double kiloPerGiga = 1e6;
    return isSolutionUnit(hashrate.unit) ? hashrate.absoluteValue() * kiloPerGiga : hashrate.valueInTerra();
}

// A rate in the tiles' scale as a tile shows it.
QString hashrateTileLabel(double v)
{
    // Small rates keep their digits and mark the scale by leading points instead of "0.".
    const auto shortened = [](double value, int digits, const QString &points) {
        return dart_text::toStringAsFixed(value, digits).replace(QStringLiteral("0."), points);
    };
    // The cast drops the fraction, so 104.9 shows as "104"; exactly 10 is left to the next step
    // and shows as "10.0".
    if (v > 10)
        return QString::number(static_cast<long long>(v));
    if (v > 1)
        return dart_text::toStringAsFixed(v, 1);
    // 0.25 is fixed to "0.250" and shown as ".250".
    if (v > 0.001)
        return shortened(v, 3, QStringLiteral("."));
    // Two points stand for a thousandth of the scale: 0.0005 becomes 0.5, then "0.50", then
    // "..50".
    if (v > 0.000001)
        return shortened(v * 1000, 2, QStringLiteral(".."));
    // Three points stand for a millionth. A rate of 0 ends here as well and reads "...00".
    return shortened(v * 1000000, 2, QStringLiteral("..."));
}

QString hashrateTileText(const MinerFields &miner)
{
    // A missing rate stays distinct from a rate of 0, which has a label of its own.
    if (!miner.hashrate)
        return QStringLiteral("X");
    // An overview labels a thousand tiles at each frame, and a rate rounded exactly takes its
    // time: each thread keeps the labels it made for the rates in use.
    // By the rate's bits: -0 is labelled apart from 0, and NaN finds its label.
    thread_local UiRecentCache<quint64, QString> labels(2048);
    // Scaling comes before the lookup, so 50 TH/s and 50 KSol/s share the cached label "50". The
    // label depends on this value alone, so an entry cannot go stale.
    const double v = tileScaleValue(*miner.hashrate);
    return labels.get(std::bit_cast<quint64>(v), [v] { return hashrateTileLabel(v); });
}

TagTypeEnum hashrateTileTag(const MinerFields &miner)
{
    const auto state = miner.minerStatus(); // offline while the device is flagged offline
    // A device without a known state gets the same colour as a stopped or offline one.
    if (!state)
        return TagTypeEnum::info;
    switch (*state) {
    case MinerStateEnum::mining:
        return TagTypeEnum::success;
    case MinerStateEnum::initializing:
    case MinerStateEnum::starting:
    case MinerStateEnum::autoTuning:
        return TagTypeEnum::warning;
    case MinerStateEnum::restarting:
    case MinerStateEnum::shuttingDown:
    case MinerStateEnum::failure:
        return TagTypeEnum::danger;
    case MinerStateEnum::stopped:
    case MinerStateEnum::offline:
        return TagTypeEnum::info;
    }
    return TagTypeEnum::info;
}

TagTypeEnum temperatureTileTag(const MinerFields &miner)
{
    if (!miner.chipTemp)
        return TagTypeEnum::info;
    const int max = miner.chipTemp->max;
    // The limits belong to the higher step: 69 is success, 70 to 89 is warning, and 90 upwards is
    // danger.
    if (max < 70)
        return TagTypeEnum::success;
    return max < 90 ? TagTypeEnum::warning : TagTypeEnum::danger;
}

} // namespace

QString enumText(MinerListViewTypeEnum value)
{
    return prefixed("MinerListViewTypeEnum.", value);
}
QString enumText(MinerListViewModeEnum value)
{
    return prefixed("MinerListViewModeEnum.", value);
}
QString enumText(MinerListOverviewModeEnum value)
{
    return prefixed("MinerListOverviewModeEnum.", value);
}
QString enumText(MinerListOverviewSizeEnum value)
{
    return prefixed("MinerListOverviewSizeEnum.", value);
}
QString enumText(MinerFieldGroupEnum value)
{
    return prefixed("MinerFieldGroupEnum.", value);
}

// The translation prefixes of these functions are written again in enumTranslationKeys(). Change
// both together, or the key list no longer names what is looked up here.
QString trViewType(MinerListViewTypeEnum value)
{
    return i18n::tr(prefixed("enum.miner_list_view_type.", value));
}
QString trViewMode(MinerListViewModeEnum value)
{
    return i18n::tr(prefixed("enum.miner_list_view_mode.", value));
}
QString trViewModeShort(MinerListViewModeEnum value)
{
    return i18n::tr(prefixed("enum.miner_list_view_mode_short.", value));
}
QString trOverviewMode(MinerListOverviewModeEnum value)
{
    return i18n::tr(prefixed("enum.miner_list_overview_mode.", value));
}
QString trOverviewSize(MinerListOverviewSizeEnum value)
{
    return i18n::tr(prefixed("enum.miner_list_overview_size.", value));
}
QString trFieldGroup(MinerFieldGroupEnum value)
{
    return i18n::tr(prefixed("enum.miner_field_group_enum.", value));
}

const std::vector<MinerFieldEnum> &fieldsOfGroup(MinerFieldGroupEnum group)
{
    using F = MinerFieldEnum;
    // The group's number is the index, so the lists must stand in the order in which
    // MinerFieldGroupEnum declares its members: pools is 3 and finds the pool fields. A group
    // added in the middle of the enum needs its list at the same place and a larger array size.
    static const std::array<std::vector<MinerFieldEnum>, 7> fields{{
        {F::ip, F::mac, F::model, F::range, F::hashrate, F::power, F::chipTemp, F::boardTemp, F::fanSpeed,
         F::firmware, F::firmwareBuildName, F::uptime, F::chainStatus, F::platform, F::installType,
         F::lockState, F::hasPics, F::minerStatus, F::defFeeOnline},
        {F::hashrate, F::instantHashrate, F::hashrateDelta},
        {F::minerPreset, F::currentPreset, F::minPreset, F::topPreset},
        {F::pool1url, F::pool1worker, F::pool2url, F::pool2worker, F::pool3url, F::pool3worker},
        {F::hotelFeeUrl, F::hotelFeeEnabled, F::hotelFeeWorker, F::hotelFeePercent},
        {F::psuModel, F::psuSerial},
        {F::chainModels, F::chainSerials},
    }};
    return fields[static_cast<std::size_t>(group)];
}

double overviewCellSize(MinerListOverviewSizeEnum size, const UiTheme &theme)
{
    const double u1 = theme.size().u1();
    const double u2 = theme.size().u2();
    // Were u1 4 and u2 8, the sides would be 20, 32 and 40.
    switch (size) {
    case MinerListOverviewSizeEnum::small:
        return 3 * u2 - u1;
    case MinerListOverviewSizeEnum::medium:
        return 4 * u2;
    case MinerListOverviewSizeEnum::large:
        return 4 * u2 + 2 * u1;
    }
    return 4 * u2;
}

QString overviewTileText(MinerListOverviewModeEnum mode, const MinerFields &miner)
{
    if (mode == MinerListOverviewModeEnum::hashrate)
        return hashrateTileText(miner);
    // This is the same maximum that temperatureTileTag() judges, so number and colour agree.
    return miner.chipTemp ? QString::number(miner.chipTemp->max) : QStringLiteral("X");
}

TagTypeEnum overviewTileTag(MinerListOverviewModeEnum mode, const MinerFields &miner)
{
    return mode == MinerListOverviewModeEnum::hashrate ? hashrateTileTag(miner) : temperatureTileTag(miner);
}
