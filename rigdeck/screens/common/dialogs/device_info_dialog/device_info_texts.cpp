/*
 * Turns a device record's fields into the texts and numbers that the panel shows. Presets are
 * looked up by the key held in the record's field, and a missing key or fan becomes "--".
 * periodOf() derives a chart's step and label distance from its hours, and deviceTime() shifts a
 * timestamp by the device's zone.
 */
#include "screens/common/dialogs/device_info_dialog/device_info_texts.h"

#include "app_extensions/enum_translations.h"
#include "app_extensions/miner_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "models/miner/miner.h"

#include <QRegularExpression>
#include <algorithm>

namespace device_info {

const QString wattUnits = QStringLiteral(" W");
const QString temperatureUnits = QStringLiteral("° \u0421");

namespace {

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

std::optional<QString> presetKey(const Miner &miner, MinerFieldEnum field)
{
    return miner.getTypedFieldValue<QString>(field);
}

} // namespace

std::vector<MinerFieldEnum> presetFields(const Miner &miner)
{
    const bool current = miner.minerPreset.has_value();
    const bool minimum = miner.minPreset.has_value();
    const bool top = miner.topPreset.has_value();
    if (!current && !minimum && !top)
        return {};
    // The current preset comes first even when it is itself unset. With only the minimum set the
    // row is current and minimum; with only the current set, current and top.
    std::vector<MinerFieldEnum> fields{MinerFieldEnum::minerPreset};
    if (minimum)
        fields.push_back(MinerFieldEnum::minPreset);
    if (top || !minimum)
        fields.push_back(MinerFieldEnum::topPreset);
    return fields;
}

PresetPlate presetPlate(const Miner &miner, MinerFieldEnum field, const Presets &presets, bool badges)
{
    const auto key = presetKey(miner, field);
    const DevicePreset *preset = nullptr;
    if (key) {
        const auto found =
            std::ranges::find_if(presets, [&](const auto &entry) { return entry.first == *key; });
        if (found != presets.end())
            preset = &found->second;
    }
    PresetPlate plate{.label = trMinerFieldShort(field)};
    if (preset && preset->tuned) {
        const QString status = capitalised(preset->status);
        if (badges)
            plate.badge = status;
        else
            plate.label += QStringLiteral(": ") + status;
    }
    // Three cases: a key found among the presets shows the preset's own text; a key without an
    // entry, as while the presets are still empty, shows the field's text in watts; no key shows
    // "--".
    if (preset) {
        plate.value = preset->pretty;
        plate.fromPreset = true;
    } else {
        const QString text = miner_texts::fieldText(miner, field);
        plate.value = key ? text + wattUnits : QStringLiteral("--");
    }
    return plate;
}

FanValue fanValue(const std::optional<CoolingDto> &cooling, int index)
{
    // An index past the list reads as no fan: with two fans, index 2 gives "--". The index must
    // not be negative.
    if (!cooling || !cooling->fans || index >= static_cast<int>(cooling->fans->size()))
        return {QStringLiteral("--")};
    const FanDto &fan = (*cooling->fans)[index];
    if (!fan.isOk)
        return {i18n::tr(QStringLiteral("common.error")), true};
    return {QString::number(fan.rpm) + QStringLiteral(" RPM")};
}

std::vector<ChainPiece> chainPieces(const std::vector<ChainStateEnum> &states)
{
    std::vector<ChainPiece> pieces;
    for (const ChainStateEnum state : states)
        pieces.push_back({capitalised(QString::fromLatin1(enumName(state))) + QLatin1Char(' '), state});
    return pieces;
}

const std::array<Period, 4> &periods()
{
    static const std::array<Period, 4> table = {periodOf(24), periodOf(12), periodOf(6), periodOf(1)};
    return table;
}

Period periodOf(int hours)
{
    using std::chrono::seconds;
    // Each menu period comes to 240 steps: 24 hours at 360 s, 12 at 180, 6 at 90 and 1 at 15.
    const seconds step = hours >= 24   ? seconds(360)
                         : hours >= 12 ? seconds(180)
                         : hours >= 6  ? seconds(90)
                                       : seconds(15);
    // The distance scales to eight per period: 24 hours give 10800 s, 6 give 2700. One hour would
    // give 450 s and takes 600 instead, six per period.
    const seconds interval = hours == 1 ? seconds(600) : seconds(hours * 10800 / 24);
    return {hours, step, interval};
}

QDateTime deviceTime(double x, const std::optional<QString> &timezone)
{
    QDateTime time = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(x), Qt::UTC);
    if (!timezone)
        return time;
    static const QRegularExpression gmt(QStringLiteral("GMT[+]?"));
    // What is left must be a whole number of hours: "GMT+3" leaves "3" and adds three hours,
    // "GMT-5" leaves "-5" and takes five off. Plain "GMT" leaves nothing, so toInt() fails and the
    // time stays unshifted.
    QString rest = *timezone;
    rest.remove(gmt);
    bool ok = false;
    const int hours = rest.toInt(&ok);
    return ok ? time.addSecs(qint64(hours) * 60 * 60) : time;
}

} // namespace device_info
