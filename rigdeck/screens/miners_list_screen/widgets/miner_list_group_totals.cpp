#include "screens/miners_list_screen/widgets/miner_list_group_totals.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/miners_list_screen/widgets/painted_text.h"

#include <QPainter>
#include <cmath>

namespace {

const QString countSeparator = QStringLiteral(" / ");

QString count(const std::optional<int> &value)
{
    return QString::number(value.value_or(0));
}

// The same rate in the unit of its family that writes it with 1 to 1000 before the point (the
// family's first or last unit where none does); zero stays as it is. Totals are summed in the
// giga unit and normalised only upwards, so a group of one Z11 (140 KSol/s) would read 0.00 GSol/s.
Hashrate readable(const Hashrate &hashrate)
{
    if (!(hashrate.hashrate > 0))
        return hashrate;
    const auto index = static_cast<int>(hashrate.unit);
    const int step = hrStep(hashrate.unit);
    // From the family's first unit, normalising finds the unit at or below the current one.
    return Hashrate{hashrate.hashrate * std::pow(1000.0, step), static_cast<HrMeasureEnum>(index - step)}
        .toNormalized();
}

} // namespace

GroupTotalFigure groupHashrate(const DevicesSummary &summary)
{
    const Hashrate hashrate = readable(summary.hashrate.value_or(Hashrate::zero()));
    return {QString::number(hashrate.hashrate, 'f', 2), displayText(hashrate.unit)};
}

GroupTotalFigure groupPower(const DevicesSummary &summary)
{
    if (!summary.power)
        return {QStringLiteral("--"), displayText(PowerMeasureEnum::w)};
    return {QString::number(summary.power->power, 'f', 2),
            displayText(summary.power->unit) + powerCounted(summary)};
}

QString powerCounted(const DevicesSummary &summary)
{
    if (!summary.power || !summary.powerCount || !summary.deviceCount ||
        *summary.powerCount >= *summary.deviceCount)
        return {};
    return QStringLiteral(" (%1)").arg(
        i18n::tr(QStringLiteral("miners_list.power_counted"),
                 {{QStringLiteral("count"), QString::number(*summary.powerCount)},
                  {QStringLiteral("total"), QString::number(*summary.deviceCount)}}));
}

MinerListGroupTotals::MinerListGroupTotals(DevicesSummary summary, QWidget *parent)
    : UiThemedWidget(parent), _summary(std::move(summary))
{ }

QString MinerListGroupTotals::countsText() const
{
    return count(_summary.deviceCount) + countSeparator + count(_summary.errorDevices) + countSeparator +
           count(_summary.offlineCount);
}

QString MinerListGroupTotals::hashrateText() const
{
    const GroupTotalFigure figure = groupHashrate(_summary);
    return figure.number + QLatin1Char(' ') + figure.unit;
}

QString MinerListGroupTotals::powerText() const
{
    const GroupTotalFigure figure = groupPower(_summary);
    return figure.number + QLatin1Char(' ') + figure.unit;
}

QSize MinerListGroupTotals::sizeHint() const
{
    const UiThemePtr theme = this->theme();
    if (!theme)
        return {};
    const double u2 = theme->size().u2();
    const QFont font = painted_text::font(*theme, theme->textStyles().caption10());
    // 3 u2 of room, the counts, and two dividers with 2 u2 each side between the 12 u2 box of
    // the hash rate and the power's.
    const double width =
        3 * u2 + painted_text::width(font, countsText()) + 2 * (4 * u2 + 1) + 12 * u2 + powerWidth(font, u2);
    return QSize(int(std::ceil(width)), int(5 * u2));
}

void MinerListGroupTotals::paintEvent(QPaintEvent *)
{
    const UiThemePtr theme = this->theme();
    if (!theme)
        return;
    QPainter painter(this);
    const double u2 = theme->size().u2();
    const auto &scheme = theme->colorScheme();
    const QFont font = painted_text::font(*theme, theme->textStyles().caption10());
    const QRectF area = rect();
    const double cy = area.center().y();
    double x = 3 * u2;
    const auto text = [&](const QString &value, const QColor &color) {
        x +=
            painted_text::draw(painter, QRectF(x, area.top(), std::max(0.0, area.right() - x), area.height()),
                               value, font, color);
    };
    text(count(_summary.deviceCount), scheme.text().regular());
    text(countSeparator, scheme.text().secondary());
    text(count(_summary.errorDevices), scheme.danger().main);
    text(countSeparator, scheme.text().secondary());
    text(count(_summary.offlineCount), scheme.text().secondary());
    const auto divider = [&] {
        x += 2 * u2;
        painter.fillRect(QRectF(x, cy - 1.5 * u2, 1, 3 * u2), scheme.lines().line1);
        x += 1 + 2 * u2;
    };
    const auto box = [&](const QString &value, double width) {
        painted_text::draw(painter, QRectF(x, area.top(), width, area.height()), value, font,
                           scheme.text().regular(), Qt::AlignHCenter);
        x += width;
    };
    divider();
    box(hashrateText(), 12 * u2);
    divider();
    box(powerText(), powerWidth(font, u2));
}

double MinerListGroupTotals::powerWidth(const QFont &font, double u2) const
{
    // 10 u2, or what a power that names how many devices it sums needs.
    return std::max(10 * u2, painted_text::width(font, powerText()) + u2);
}
