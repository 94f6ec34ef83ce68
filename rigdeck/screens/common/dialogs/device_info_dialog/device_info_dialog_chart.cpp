/*
 * Draws two charts of a device's metrics history, each in its own titled box, under a row that
 * holds the period menu. Choosing a period goes to the reads object, which publishes the hours and
 * later the metrics; the hours only relabel the button, while new metrics run refresh(). refresh()
 * hands the records to a chart whose stored shape still fits and otherwise replaces the chart.
 * Theme and language changes clear both shapes first, which forces the replacement.
 */
#include "screens/common/dialogs/device_info_dialog/device_info_dialog_chart.h"

#include "app_infrastructure/localization/language_follower.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/device_info_dialog/device_info_chart_lines.h"
#include "screens/common/dialogs/device_info_dialog/device_info_reads.h"
#include "screens/common/line_chart/app_line_chart.h"
#include "screens/common/settings/settings_sections.h"
#include "screens/common/widgets/app_plate.h"
#include "theme/ui_theme.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using Record = device_info_chart_lines::Record;

QString hoursText(int hours)
{
    return QString::number(hours) + QLatin1Char(' ') + i18n::tr(QStringLiteral("date.hours_short"));
}

// A chart's box: rounded, on the page surface with a divider-coloured border, titled above.
class ChartBox : public UiThemedWidget {
public:
    explicit ChartBox(const QString &titleKey)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(8, 6, 8, 4);
        column->setSpacing(2);
        auto *label = i18n::bind(new UiText, &UiText::setText, titleKey);
        label->setStyleSelector([](const UiTextStyles &styles) { return styles.bold12(); });
        column->addWidget(label);
    }
    // Relies on the constructor having installed a QVBoxLayout. The stretch of 1 gives the chart
    // the height that the title leaves.
    void setChart(QWidget *chart) { static_cast<QVBoxLayout *>(layout())->addWidget(chart, 1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (hasTheme())
            paintAppPlate(this, *theme());
    }
};

} // namespace

DeviceInfoDialogChart::DeviceInfoDialogChart(DeviceInfoReads &reads, QWidget *parent)
    : UiThemedWidget(parent), _reads(reads)
{
    setObjectName(QStringLiteral("device-charts"));
    _title = new QWidget;
    auto *titleRow = new QHBoxLayout(_title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(
        i18n::bind(UiDivider::titled({}), &UiDivider::setTitle, QStringLiteral("device_info_dialog.charts")),
        1);
    _period = new UiMenuButton(
        {.menuBuilder = [this](const PopoverMenuContentBuilderParams &params) -> QWidget * {
             std::vector<settings_sections::MenuEntry> entries;
             // The entries are built whenever the menu asks for its content, so their words follow
             // the language in force. Each action keeps its own copy of the hours.
             for (const auto &period : device_info::periods())
                 entries.push_back({.text = hoursText(period.hours),
                                    .name = QStringLiteral("period-%1").arg(period.hours),
                                    .choose = [this, hours = period.hours] { _reads.selectPeriod(hours); },
                                    .icon = AppIcons::clock});
             return settings_sections::menu(entries, params);
         },
         .builder =
             [this](std::function<void()> open) {
                 // Kept in a member so that the hours listener and the language follower can
                 // relabel it; both check it for null, as it exists only after this builder has
                 // run.
                 _periodLabel = new UiButton;
                 _periodLabel->setObjectName(QStringLiteral("period"));
                 _periodLabel->setType(ButtonTypeEnum::primary);
                 _periodLabel->setSize(ButtonSizeEnum::mini);
                 _periodLabel->setMode(ButtonModeEnum::text);
                 _periodLabel->setSuffix(
                     new UiIcon(AppIcons::chevronDown, [](const UiSize &size) { return 3 * size.u2(); }));
                 _periodLabel->setOnPressed(std::move(open));
                 return _periodLabel;
             },
         .focusMenuOnOpen = true,
         .alignment = PopoverAlignment{1, 1}});
    titleRow->addWidget(_period);
    _hashrateBox = new ChartBox(QStringLiteral("device_info_dialog.hashrate"));
    _temperatureBox = new ChartBox(QStringLiteral("device_info_dialog.temperature"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(_title);
    column->addWidget(_hashrateBox);
    column->addWidget(_temperatureBox);

    // The subscriptions come after the boxes, since refresh() places charts into them.
    _hours = _reads.hours().listen([this](int hours) {
        if (_periodLabel)
            _periodLabel->setLabel(hoursText(hours));
    });
    _metrics = _reads.metrics().listen([this](const std::optional<DeviceMetrics> &) { refresh(); });
    // The period and the lines' names are words: a language switch makes them anew.
    i18n::follow(this, [this] {
        if (_periodLabel)
            _periodLabel->setLabel(periodText());
        // An empty shape equals no wanted one, so refresh() makes both charts again instead of
        // only passing records.
        _hashrateShape.reset();
        _temperatureShape.reset();
        refresh();
    });
}

QString DeviceInfoDialogChart::periodText() const
{
    return hoursText(_reads.hours().value());
}

void DeviceInfoDialogChart::themeChanged()
{
    UiThemedWidget::themeChanged();
    const double height = 30 * theme()->size().u2();
    _hashrateBox->setFixedHeight(qRound(height));
    _temperatureBox->setFixedHeight(qRound(height));
    // The lines take their colours from the theme they were made with.
    _hashrateShape.reset();
    _temperatureShape.reset();
    refresh();
}

void DeviceInfoDialogChart::refresh()
{
    const auto &metrics = _reads.metrics().value();
    // Without metrics the whole widget hides. With metrics but no theme no chart is made yet;
    // themeChanged() calls refresh() again.
    setVisible(metrics.has_value());
    if (!metrics || !hasTheme())
        return;
    const UiThemePtr current = theme();
    const int hours = _reads.hours().value();
    const std::vector<Record> records = device_info_chart_lines::chartRecords(metrics->points);
    // Serves both charts. `chart` and `shape` refer to the members, so a replacement is stored at
    // once; `lines` is the function that makes that chart's series.
    const auto place = [&](AppLineChartBase *&chart, QWidget *box, std::optional<Shape> &shape, bool carried,
                           auto lines, int gridLines) {
        const Shape wanted{carried, hours, metrics->timezone.value_or(QString())};
        if (chart && shape == wanted) {
            // The cast holds because these charts are created only below, as AppLineChart<Record>.
            static_cast<AppLineChart<Record> *>(chart)->setData(records);
            return;
        }
        // Deleting the old chart also takes it out of the box's layout, so the box never holds
        // two. On the first pass the pointer is null and the delete does nothing.
        delete chart;
        chart = new AppLineChart<Record>(current, records, lines(*metrics, *current),
                                         device_info_chart_lines::timeAxis(*metrics, hours), gridLines);
        static_cast<ChartBox *>(box)->setChart(chart);
        shape = wanted;
    };
    // A minimum for power stands for the presence of the second series; when it appears or
    // disappears between reads, the flag differs and the chart is remade.
    place(_hashrate, _hashrateBox, _hashrateShape, metrics->minValues.powerConsumption.has_value(),
          device_info_chart_lines::hashrateLines, 2);
    place(_temperature, _temperatureBox, _temperatureShape, metrics->minValues.fanDuty.has_value(),
          device_info_chart_lines::temperatureLines, 3);
}
