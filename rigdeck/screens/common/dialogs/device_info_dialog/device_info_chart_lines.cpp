/*
 * Describes what two line charts plot for one metrics read. Each chart gets a solid filled main
 * line and, when the read has a minimum for the second quantity, a dashed grey line read on the
 * right axis; without it the main line labels both sides. chartRecords() fills gaps in the
 * optional fields, so that the getters' fallback of 0 is not drawn in the middle of a dashed line.
 * timeAxis() turns record times into labels in the device's zone.
 */
#include "screens/common/dialogs/device_info_dialog/device_info_chart_lines.h"

#include "app_extensions/enum_translations.h"
#include "app_extensions/value_texts.h"
#include "screens/common/dialogs/device_info_dialog/device_info_texts.h"
#include "theme/ui_theme.h"

#include <algorithm>
#include <cmath>

namespace device_info_chart_lines {

namespace {

QString rounded(double value)
{
    return QString::number(std::round(value), 'f', 0);
}

// The filled line of either chart. The fill runs from the line's colour at 70% opacity down to
// full transparency, and the left axis belongs to it.
AppChartLineDescription<Record> mainLine(const QColor &color, double maxValue, const UiTheme &theme)
{
    AppChartLineDescription<Record> line;
    line.maxValue = maxValue;
    line.lineWidth = theme.size().u1();
    line.color = color;
    QColor top = color;
    top.setAlphaF(0.7f);
    QColor bottom = color;
    bottom.setAlphaF(0);
    line.areaData = QGradientStops{{0, top}, {1, bottom}};
    line.showLeftTitles = true;
    return line;
}

AppChartLineDescription<Record> dashedLine(double maxValue, const UiTheme &theme)
{
    AppChartLineDescription<Record> line;
    line.maxValue = maxValue;
    line.lineWidth = theme.size().u1() / 2;
    line.color = theme.colorScheme().text().secondary();
    // The cast cuts the fraction off, so a small unit could give 0: a u1 of 0.4 makes 0.8, then 0,
    // which is raised to a dash of 1.
    const int dash = std::max(1, static_cast<int>(2 * theme.size().u1()));
    line.dashArray = {dash, dash};
    line.curveSmoothness = 0.05;
    line.formatter = rounded;
    line.showRightTitles = true;
    return line;
}

} // namespace

std::vector<AppChartLineDescription<Record>> hashrateLines(const DeviceMetrics &metrics, const UiTheme &theme)
{
    auto hashrate = mainLine(theme.colorScheme().accent().main, metrics.maxValues.hashrate, theme);
    hashrate.valueGetter = [](const Record &r) { return r.hashrate; };
    hashrate.axisFormatter = rounded;
    hashrate.title = trMinerFieldShort(MinerFieldEnum::hashrate);
    // The vector holds a copy, so a later change to the line has to go through lines.front().
    std::vector lines{hashrate};
    if (!metrics.minValues.powerConsumption) {
        lines.front().showRightTitles = true;
        return lines;
    }
    auto power = dashedLine(double(metrics.maxValues.powerConsumption.value_or(0)), theme);
    power.valueGetter = [](const Record &r) { return double(r.powerConsumption.value_or(0)); };
    power.title = trMinerFieldShort(MinerFieldEnum::power);
    power.units = device_info::wattUnits;
    lines.push_back(power);
    return lines;
}

std::vector<AppChartLineDescription<Record>> temperatureLines(const DeviceMetrics &metrics,
                                                              const UiTheme &theme)
{
    auto chip = mainLine(theme.colorScheme().error().main, double(metrics.maxValues.chipMaxTemp), theme);
    chip.valueGetter = [](const Record &r) { return double(r.chipMaxTemp); };
    chip.formatter = rounded;
    chip.title = trMinerFieldShort(MinerFieldEnum::chipTemp);
    chip.units = device_info::temperatureUnits;
    std::vector lines{chip};
    if (!metrics.minValues.fanDuty) {
        lines.front().showRightTitles = true;
        return lines;
    }
    // The fan line is a percentage, so its scale ends at 100 whatever the highest duty in the
    // read.
    auto fan = dashedLine(100, theme);
    fan.valueGetter = [](const Record &r) { return double(r.fanDuty.value_or(0)); };
    fan.title = trMinerField(MinerFieldEnum::fanSpeed);
    fan.units = QStringLiteral("%");
    lines.push_back(fan);
    return lines;
}

std::vector<Record> chartRecords(std::vector<Record> records)
{
    using Field = std::optional<qint64> Record::*;
    for (const Field field : {&Record::powerConsumption, &Record::fanDuty}) {
        const auto first =
            std::ranges::find_if(records, [&](const Record &r) { return (r.*field).has_value(); });
        // A field that no record carries stays absent everywhere, as there is nothing to fill it
        // with.
        if (first == records.end())
            continue;
        // Seeding with the first known value fills the records before it: none, none, 120, none,
        // 130 becomes 120, 120, 120, 120, 130.
        std::optional<qint64> last = (*first).*field;
        for (Record &record : records) {
            if (record.*field)
                last = record.*field;
            else
                record.*field = last;
        }
    }
    return records;
}

AppChartXAxisDescription<Record> timeAxis(const DeviceMetrics &metrics, int hours)
{
    // The closures below hold this copy of the zone, so they do not depend on the metrics
    // outliving the axis.
    const std::optional<QString> zone = metrics.timezone;
    return {.valueGetter = [](const Record &r) { return double(r.time); },
            .labelBuilder =
                [zone](double x) {
                    return value_texts::toLocalizedString(device_info::deviceTime(x, zone),
                                                          AppDateFormat::timeShort);
                },
            .tooltipFormatter =
                [zone](double x) {
                    // The records come in whole seconds: the time reads without milliseconds.
                    return value_texts::toLocalizedString(device_info::deviceTime(x, zone),
                                                          AppDateFormat::dateTimeFullShort);
                },
            .interval = double(device_info::periodOf(hours).labelInterval.count())};
}

} // namespace device_info_chart_lines
