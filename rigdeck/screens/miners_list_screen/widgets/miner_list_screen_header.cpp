/*
 * Builds and updates the strip above the device list: the back button, the group, the device
 * counts, the hashrate and power figures, and the menus and export at the end. The work is split
 * in two: rebuild makes the widgets for the current theme and window width, and refresh writes the
 * list's latest values into them. A theme change, or a resize that crosses a width threshold,
 * leads to rebuild, which ends in refresh. Changes of the list and of its service go through a
 * zero-delay timer to refresh alone. Both halves walk the tables countCells and figureSpecs and
 * match widgets to entries by position.
 */
#include "screens/miners_list_screen/widgets/miner_list_screen_header.h"

#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/dialogs/export_device_fields_dialog/export_device_fields_dialog.h"
#include "screens/common/menu/network_groups_menus.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_header_info.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/widgets/miner_list_cell_host.h"
#include "screens/miners_list_screen/widgets/miner_list_group_totals.h"
#include "screens/miners_list_screen/widgets/miner_list_progress_bar.h"
#include "services/miners_service/miners_service.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/text/ui_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A menu button with an icon, an optional label, a count (shown while above 0) and a drop-down
// chevron; `count` receives the count's text. Its menu opens below it towards the left, the
// side where the window has room.
UiMenuButton *menuTrigger(const UiTheme &theme, const QString &key, UiIconGlyph icon, bool labelled,
                          MinerListCellHost::MenuBuilder menu, UiText **count = nullptr,
                          std::function<void()> before = {})
{
    // The builder keeps `theme` by reference and `count` as a plain pointer, and writes through
    // `count` when it runs. Both must still be valid then, so pass the address of a member, as
    // rebuild does with _filterCount, and not that of a local.
    return new UiMenuButton({
        .menuBuilder = std::move(menu),
        .builder = [&theme, key, icon, labelled, count, before](std::function<void()> open) -> QWidget * {
            auto *button = appButton({.label = labelled ? i18n::tr(key) : QString(),
                                      .icon = icon,
                                      .mode = ButtonModeEnum::plain,
                                      .size = ButtonSizeEnum::medium,
                                      .onPressed = [open, before] {
                                          // Runs ahead of the menu, so that what it changes is in
                                          // place when the menu opens; the filter button expands
                                          // the modifiers bar this way.
                                          if (before)
                                              before();
                                          open();
                                      }});
            button->setObjectName(key);
            if (!labelled)
                button->setToolTip(i18n::tr(key));
            auto *suffix = new QWidget;
            auto *row = new QHBoxLayout(suffix);
            row->setContentsMargins(0, 0, 0, 0);
            // The badge stands apart from the chevron as the label does from the badge.
            row->setSpacing(int(theme.size().u2()));
            if (count) {
                *count = new UiText;
                (*count)->setStyle(theme.textStyles().bold12().merge({.fontSize = 10}));
                (*count)->setColor(theme.colorScheme().accent().main);
                (*count)->hide();
                // Added to the row while hidden; refresh shows it once there is a count above 0.
                row->addWidget(*count);
            }
            auto *chevron =
                new UiIcon(AppIcons::chevronDown, [](const UiSize &size) { return 3 * size.u2(); });
            row->addWidget(chevron);
            button->setSuffix(suffix);
            return button;
        },
        .alignment = PopoverAlignment::bottomLeft(),
    });
}

// The totals cells: a share of the devices each, a tap that filters or clears.
struct CountCell {
    const char *key;
    // A pointer to the summary's member, so one loop in refresh can read a different count for
    // each cell. It also serves there to tell the devices cell from the others.
    std::optional<int> DevicesSummary::*field;
    const UiColorSet &(UiColorScheme::*colors)() const;
    // A plain function pointer, so the lambdas in the table can't capture and are handed the list
    // at the time of the tap.
    void (*tap)(MinerListController &list);
};

// rebuild makes one cell per entry, in this order and at every width, and refresh uses the same
// index for both, so an entry can be added here without touching either loop.
const CountCell countCells[] = {
    {"miners_list.header.miners", &DevicesSummary::deviceCount, &UiColorScheme::accent,
     [](MinerListController &list) {
         if (!list.filters().empty())
             list.modifiersController().clearModifiers();
     }},
    {"miners_list.header.unlocked", &DevicesSummary::unlockedCount, &UiColorScheme::success,
     [](MinerListController &list) {
         list.modifiersController().addFilter(MinerFilterBool{MinerFieldEnum::lockState, true, true});
     }},
    {"miners_list.header.errors", &DevicesSummary::errorDevices, &UiColorScheme::error,
     [](MinerListController &list) {
         list.modifiersController().addFilter(
             MinerFilterString{MinerFieldEnum::minerStatus, {QStringLiteral("Failure")}, true});
     }},
};

// What a figure cell shows of a summary.
struct FigureValue {
    // `text` becomes the cell's value and `precise` its tooltip, while `number` and `unit` go to
    // the two labels that are drawn. The unit isn't optional, because it is shown even when there
    // is no number.
    std::optional<QString> text;
    std::optional<QString> precise;
    std::optional<QString> number;
    QString unit;
};

// Without a value just the fallback unit is filled in, and refresh then shows "--" before it. With
// one, text, precise and number are set together: an amount of 12.3456 gives the number "12.35".
template <typename V, typename U>
FigureValue figureValue(const std::optional<V> &value, double V::*amount, U fallbackUnit)
{
    if (!value)
        return {.unit = displayText(fallbackUnit)};
    return {value->toStringAsFixed(), value->toStringAsFixed(6), QString::number((*value).*amount, 'f', 2),
            displayText(value->unit)};
}

// The figures after the totals, each from its width step on.
struct FigureSpec {
    const char *key;
    // In units of u2, not pixels, so the threshold grows with the theme's size.
    double from;
    UiIconGlyph icon;
    QColor (*numberColor)(const UiColorScheme &scheme);
    FigureValue (*value)(const std::optional<DevicesSummary> &summary);
};

// rebuild skips the entries the window is too narrow for, yet refresh pairs _figures[i] with
// figureSpecs[i]. The thresholds must therefore not fall from one entry to the next: if the first
// were skipped and the second shown, the second's cell would get the first's title and value.
const FigureSpec figureSpecs[] = {
    {"miners_list.header.hashrate", MinerListScreenHeader::hashrateFrom, MinersListIcons::hashrate,
     [](const UiColorScheme &scheme) { return scheme.accent().main; },
     [](const std::optional<DevicesSummary> &summary) {
         return figureValue(summary ? summary->hashrate : std::nullopt, &Hashrate::hashrate,
                            HrMeasureEnum::gHs);
     }},
    {"miners_list.header.power", MinerListScreenHeader::powerFrom, MinersListIcons::power,
     [](const UiColorScheme &scheme) { return scheme.text().primary(); },
     [](const std::optional<DevicesSummary> &summary) {
         FigureValue value =
             figureValue(summary ? summary->power : std::nullopt, &Power::power, PowerMeasureEnum::w);
         // Appends the same suffix to the value, the tooltip and the unit label, leaving the bare
         // number as it is. The check on text covers precise too, since figureValue sets both or
         // neither.
         if (value.text && summary) {
             const QString counted = powerCounted(*summary);
             value.text = *value.text + counted;
             value.precise = *value.precise + counted;
             value.unit += counted;
         }
         return value;
     }},
};

} // namespace

MinerListScreenHeader::MinerListScreenHeader(MinerListController &list, QWidget *parent)
    : UiThemedWidget(parent), _list(list), _column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("miner_list_header"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _progress = new MinerListProgressBar(list);
    _column->addWidget(_progress);
    // A single shot with no delay merges bursts: ten change signals in one turn of the event loop
    // restart the timer ten times and cause one refresh.
    _refreshSoon.setSingleShot(true);
    _refreshSoon.setInterval(0);
    connect(&_refreshSoon, &QTimer::timeout, this, &MinerListScreenHeader::refresh);
    connect(&_list, &AppChangeNotifier::changed, &_refreshSoon, qOverload<>(&QTimer::start));
    // The service's stream is subscribed to inside the callback, so that when the list's binding
    // changes the new subscription takes the place of the one in _results.
    _binding = _list.followBinding([this] {
        if (_list.hasMinersService())
            _results = _list.minersService().listModificationStream().listen(
                [this](const auto &) { _refreshSoon.start(); });
    });
}

MinerListScreenHeader::~MinerListScreenHeader()
{
    // Both callbacks capture this. The binding goes first because its callback could otherwise
    // fill _results again.
    _binding = {};
    _results = {};
    if (window())
        window()->removeEventFilter(this);
}

double MinerListScreenHeader::share(std::optional<int> count, std::optional<int> deviceCount)
{
    // A missing count or a device count of 0 gives an empty bar instead of a division by zero; 3
    // of 12 devices give 0.25.
    if (!count || !deviceCount || *deviceCount < 1)
        return 0;
    return double(*count) / *deviceCount;
}

int MinerListScreenHeader::widthStep() const
{
    // No real step is negative, so -1 can't be mistaken for a layout that was built.
    if (!hasTheme())
        return -1;
    const double width = window()->width() / theme()->size().u2();
    int step = 0;
    // The step is the number of thresholds reached: at a u2 of 8 pixels a window 1200 wide is 150
    // units, and those up to 150 count. A threshold that rebuild uses must be listed here as well,
    // or crossing it won't change the step and the old layout stays.
    for (double from : {hashrateFrom, powerFrom, sharesFrom, iconsFrom, labelsFrom})
        step += width >= from ? 1 : 0;
    return step;
}

void MinerListScreenHeader::themeChanged()
{
    UiThemedWidget::themeChanged();
    // The widths are the window's, not this widget's, so its resizes are watched. Qt doesn't
    // install the same filter twice on one object, so repeating this on later theme changes does
    // no harm.
    window()->installEventFilter(this);
    rebuild();
}

bool MinerListScreenHeader::eventFilter(QObject *watched, QEvent *event)
{
    // The window already has its new size when this event arrives. Resizes within a step leave the
    // widgets alone, and the layout handles them.
    if (watched == window() && event->type() == QEvent::Resize && widthStep() != _step)
        rebuild();
    return UiThemedWidget::eventFilter(watched, event);
}

void MinerListScreenHeader::rebuild()
{
    // Returns before _step is written, so a later resize can still find a difference and try
    // again.
    if (!hasTheme() || _list.isDisposed() || !_list.hasMinersService())
        return;
    _step = widthStep();
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    const auto &scheme = t.colorScheme();
    const double width = window()->width();
    const auto from = [&](double units) { return width >= units * u2; };
    // The buttons' callbacks can run long after this method, so they hold guarded pointers that
    // turn null when the list or this widget is destroyed.
    const QPointer<MinerListController> list(&_list);
    const QPointer<QWidget> self(this);

    auto *leading = new QWidget;
    auto *row = new QHBoxLayout(leading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(u2));
    auto *back = UiButton::icon(AppIcons::back, [](const UiSize &size) { return 4 * size.u2(); });
    back->setObjectName(QStringLiteral("miners_list.header.back"));
    back->setMode(ButtonModeEnum::text);
    back->setToolTip(i18n::tr(QStringLiteral("miners_list.header.back")));
    back->setOnPressed([] {
        if (AppNavigator *navigator = RigdeckApp::rootNavigator())
            navigator->pop();
    });
    row->addWidget(back);
    auto *separator =
        new UiIcon(MinersListIcons::separator, [](const UiSize &size) { return 3 * size.u2(); });
    separator->setColor(scheme.text().secondary());
    row->addWidget(separator);

    _group = new AppHeaderInfo({
        .menuBuilder = MinersListDialogs::menuBuilder(MinersListMenu::changeGroup, _list, this),
        .fixedWidth = 28 * u2,
    });
    _group->setObjectName(QStringLiteral("miners_list.header.group"));
    row->addWidget(_group);

    const bool shares = from(sharesFrom);
    // These vectors don't own their widgets. The old ones belong to the content replaced below, so
    // their pointers must be dropped before new ones are added.
    _counts.clear();
    for (const CountCell &count : countCells) {
        auto *cell = new AppHeaderInfo({
            .colorSet = (scheme.*count.colors)(),
            .progress = shares ? std::optional(0.0) : std::nullopt,
        });
        cell->setObjectName(QString::fromLatin1(count.key));
        row->addWidget(cell);
        _counts.push_back(cell);
    }
    _figures.clear();
    for (const FigureSpec &figure : figureSpecs) {
        if (!from(figure.from))
            continue;
        // The divider comes with the first figure that fits, so a window too narrow for figures
        // has no stray line after the counts.
        if (_figures.empty()) {
            auto *divider = new QWidget;
            auto *line = new QHBoxLayout(divider);
            line->setContentsMargins(int(u2), 0, int(u2), 0);
            line->addWidget(UiDivider::vertical(4 * u2));
            row->addWidget(divider);
        }
        auto *valueWidget = new QWidget;
        auto *line = new QHBoxLayout(valueWidget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        // Plain labels: the figure lays its value out before it joins the themed tree.
        const QFont font = getValueStyle(AppValueGroupSizeEnum::medium, t).font(t.size().scale());
        const auto label = [&font](const QColor &color) {
            auto *shown = new QLabel;
            shown->setFont(font);
            QPalette colors = shown->palette();
            colors.setColor(QPalette::WindowText, color);
            shown->setPalette(colors);
            return shown;
        };
        auto *number = label(figure.numberColor(scheme));
        auto *unit = label(scheme.text().secondary());
        line->addWidget(number);
        line->addWidget(unit);
        UiIcon *icon = nullptr;
        if (from(iconsFrom)) {
            icon = new UiIcon(figure.icon, [](const UiSize &size) { return 4 * size.u2(); });
            icon->setColor(scheme.text().secondary());
        }
        auto *cell = new AppHeaderInfo({.valueWidget = valueWidget, .leading = icon});
        cell->setObjectName(QString::fromLatin1(figure.key));
        row->addWidget(cell);
        _figures.push_back({cell, number, unit});
    }
    row->addStretch(1);

    auto *trailing = new QWidget;
    auto *buttons = new QHBoxLayout(trailing);
    buttons->setContentsMargins(int(2 * u2), 0, 0, 0);
    buttons->setSpacing(int(2 * u2));
    const bool labelled = from(labelsFrom);
    auto *view = menuTrigger(t, QStringLiteral("miners_list.header.view"), MinersListIcons::view, labelled,
                             MinersListDialogs::menuBuilder(MinersListMenu::viewMode, _list, this));
    auto *filter = menuTrigger(t, QStringLiteral("miners_list.header.filter"), MinersListIcons::filter,
                               labelled, MinersListDialogs::menuBuilder(MinersListMenu::filter, _list, this),
                               &_filterCount, [list] {
                                   if (list)
                                       list->setModifiersBarExpanded(true);
                               });
    buttons->addWidget(view);
    buttons->addWidget(filter);
    auto *exportButton =
        UiButton::icon(AppIcons::exportIcon, [](const UiSize &size) { return 4 * size.u2(); });
    exportButton->setObjectName(QStringLiteral("network_groups.range_export"));
    exportButton->setMode(ButtonModeEnum::plain);
    exportButton->setToolTip(i18n::tr(QStringLiteral("network_groups.range_export")));
    exportButton->setOnPressed([list, this] {
        if (list)
            runViewTask("Export of the device list", showExportDeviceFieldsDialog(*list, this));
    });
    buttons->addWidget(exportButton);
    _export = exportButton;
    auto *more = new UiMenuButton({
        .menuBuilder = [list, self](const PopoverMenuContentBuilderParams &params) -> QWidget * {
            // Checked when the menu opens, as either may be gone by then.
            return list && self
                       ? network_groups_menus::groupListMenuBuilder(list->groupController(), list.data(),
                                                                    params, UiThemedWidget::themeAt(self))
                       : nullptr;
        },
        .alignment = PopoverAlignment::bottomLeft(),
    });
    more->setObjectName(QStringLiteral("miners_list.header.group_menu"));
    buttons->addWidget(more);
    _menus = {view, filter, more};

    auto *content = new AppContentHeader(leading, trailing);
    if (_content) {
        _column->replaceWidget(_content, content);
        _content->deleteLater();
    } else {
        // The constructor has already added the progress bar, so index 0 puts the content above
        // it.
        _column->insertWidget(0, content);
    }
    _content = content;
    // Has to follow the assignment of _content, without which refresh returns at once on the first
    // build. The new cells have no values until it runs.
    refresh();
}

void MinerListScreenHeader::refresh()
{
    // Before the first rebuild there are no cells to write to. A change that arrives that early
    // can be dropped, since rebuild reads the current state itself.
    if (!_content || _list.isDisposed() || !_list.hasMinersService())
        return;
    const bool hasRows = !_list.model().empty();
    // Until the list has a result the summary is empty: the counts get no value and the figures
    // show "--".
    const auto &result = _list.lastResult();
    const std::optional<DevicesSummary> summary =
        result ? std::optional(result->filteredSummary) : std::optional<DevicesSummary>();
    const QPointer<MinerListController> list(&_list);

    const Farm &farm = _list.groupController()->model();
    _group->setValues(
        {.title = farm.description().value_or(QString()), .value = farm.name(), .tooltip = farm.name()});

    const bool filtered = !_list.filters().empty();
    // Must stay the same test as in rebuild, so that a share is given just to cells that were made
    // with a bar.
    const bool shares = window()->width() >= sharesFrom * theme()->size().u2();
    for (std::size_t i = 0; i < std::size(countCells); ++i) {
        const CountCell &count = countCells[i];
        const std::optional<int> value = summary ? (*summary).*count.field : std::nullopt;
        const bool devices = count.field == &DevicesSummary::deviceCount;
        // The devices cell shows the full count, but its bar shows the part that isn't offline: 50
        // devices with 5 offline read 50 and fill 45/50, or 0.9. An unknown offline count is taken
        // as 0. The other cells compare their own count with the devices.
        const std::optional<int> numerator =
            devices ? (summary && summary->deviceCount
                           ? std::optional(*summary->deviceCount - summary->offlineCount.value_or(0))
                           : std::nullopt)
                    : value;
        AppHeaderInfo::Options values{
            .title = i18n::tr(QString::fromLatin1(count.key)),
            .value = value ? std::optional(QString::number(*value)) : std::nullopt,
        };
        if (shares)
            values.progress = share(numerator, summary ? summary->deviceCount : std::nullopt);
        // The devices cell clears only while a filter is set.
        if (hasRows && (!devices || filtered))
            values.onTap = [list, tap = count.tap] {
                if (list)
                    tap(*list);
            };
        _counts[i]->setValues(values);
    }
    // Runs over the figures that were built, which in a narrow window are fewer than the table's
    // entries.
    for (std::size_t i = 0; i < _figures.size(); ++i) {
        const FigureValue value = figureSpecs[i].value(summary);
        _figures[i].cell->setValues({.title = i18n::tr(QString::fromLatin1(figureSpecs[i].key)),
                                     .value = value.text,
                                     .tooltip = value.precise});
        _figures[i].number->setText(value.number.value_or(QStringLiteral("--")));
        _figures[i].unit->setText(QLatin1Char(' ') + value.unit);
    }

    const int filters = int(_list.filters().size());
    _filterCount->setText(QString::number(filters));
    _filterCount->setVisible(filters > 0);
    for (UiMenuButton *menu : _menus) {
        // The menu and its trigger button are switched separately, and both follow whether the
        // list has rows.
        menu->setMenuEnabled(hasRows);
        menu->trigger()->setEnabled(hasRows);
    }
    _export->setEnabled(hasRows);
}
