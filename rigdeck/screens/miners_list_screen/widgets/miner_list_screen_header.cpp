#include "screens/miners_list_screen/widgets/miner_list_screen_header.h"

#include "extensions/enum_translations.h"
#include "infrastructure/localization/translator.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_icons.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_header_info.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/controllers/modifiers_controller.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/miners_list_icons.h"
#include "screens/miners_list_screen/widgets/miner_list_cell_host.h"
#include "screens/miners_list_screen/widgets/miner_list_progress_bar.h"
#include "screens/network_groups_screen/controllers/network_group_controller.h"
#include "screens/network_groups_screen/dialogs/export_device_fields_dialog/export_device_fields_dialog.h"
#include "screens/network_groups_screen/menu/network_groups_menus.h"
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

// A menu button with an icon, an optional label and a drop-down chevron.
QWidget *menuTrigger(const UiTheme &theme, const QString &key, UiIconGlyph icon, bool labelled, int badge,
                     bool enabled, MinerListCellHost::MenuBuilder menu, std::function<void()> before = {})
{
    return new UiMenuButton({
        .menuBuilder = std::move(menu),
        .builder = [&theme, key, icon, labelled, badge, enabled,
                    before](std::function<void()> open) -> QWidget * {
            auto *button = appButton({.label = labelled ? i18n::tr(key) : QString(),
                                      .icon = icon,
                                      .mode = ButtonModeEnum::plain,
                                      .size = ButtonSizeEnum::medium,
                                      .onPressed = [open, before] {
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
            row->setSpacing(int(theme.size().u1()));
            if (badge > 0) {
                auto *count = new UiText(QString::number(badge));
                count->setStyle(theme.textStyles().bold12().merge({.fontSize = 10}));
                count->setColor(theme.colorScheme().accent().main);
                row->addWidget(count);
            }
            auto *chevron =
                new UiIcon(AppIcons::chevronDown, [](const UiSize &size) { return 3 * size.u2(); });
            row->addWidget(chevron);
            button->setSuffix(suffix);
            button->setEnabled(enabled);
            return button;
        },
        .enabled = enabled,
        .alignment = PopoverAlignment::bottomRight(),
    });
}

} // namespace

MinerListScreenHeader::MinerListScreenHeader(MinerListController &list, QWidget *parent)
    : UiThemedWidget(parent), _list(list), _column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("miner_list_header"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _progress = new MinerListProgressBar(list);
    _column->addWidget(_progress);
    _rebuildSoon.setSingleShot(true);
    _rebuildSoon.setInterval(0);
    connect(&_rebuildSoon, &QTimer::timeout, this, &MinerListScreenHeader::rebuild);
    connect(&_list, &AppChangeNotifier::changed, &_rebuildSoon, qOverload<>(&QTimer::start));
    if (_list.hasMinersService())
        _results = _list.minersService().listModificationStream().listen(
            [this](const auto &) { _rebuildSoon.start(); });
}

MinerListScreenHeader::~MinerListScreenHeader()
{
    _results = {};
    if (window())
        window()->removeEventFilter(this);
}

double MinerListScreenHeader::share(std::optional<int> count, std::optional<int> deviceCount)
{
    if (!count || !deviceCount || *deviceCount < 1)
        return 0;
    return double(*count) / *deviceCount;
}

int MinerListScreenHeader::widthStep() const
{
    if (!hasTheme())
        return -1;
    const double width = window()->width() / theme()->size().u2();
    int step = 0;
    for (double from : {hashrateFrom, powerFrom, sharesFrom, iconsFrom, labelsFrom})
        step += width >= from ? 1 : 0;
    return step;
}

void MinerListScreenHeader::themeChanged()
{
    UiThemedWidget::themeChanged();
    window()->installEventFilter(this);
    rebuild();
}

bool MinerListScreenHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::Resize && widthStep() != _step)
        rebuild();
    return UiThemedWidget::eventFilter(watched, event);
}

void MinerListScreenHeader::rebuild()
{
    if (!hasTheme() || _list.isDisposed() || !_list.hasMinersService())
        return;
    _step = widthStep();
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    const auto &scheme = t.colorScheme();
    const double width = window()->width();
    const auto from = [&](double units) { return width >= units * u2; };
    const bool hasRows = !_list.model().empty();
    const auto &result = _list.lastResult();
    const std::optional<DevicesSummary> summary =
        result ? std::optional(result->filteredSummary) : std::optional<DevicesSummary>();
    const QPointer<MinerListController> list(&_list);
    const auto group = _list.groupController();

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

    const Farm &farm = group->model();
    const std::optional<QString> description =
        farm.description() && !farm.description()->isEmpty() ? farm.description() : std::nullopt;
    auto *groupCell = new AppHeaderInfo({
        .title = description.value_or(QString()),
        .value = farm.name(),
        .tooltip = farm.name(),
        .menuBuilder = [list](const PopoverMenuContentBuilderParams &params) -> QWidget * {
            return list ? MinersListDialogs::current().menu(MinersListMenu::changeGroup, *list, params,
                                                            UiThemePtr())
                        : nullptr;
        },
        .fixedWidth = 28 * u2,
    });
    groupCell->setObjectName(QStringLiteral("miners_list.header.group"));
    row->addWidget(groupCell);

    const bool filtered = !_list.filters().empty();
    struct Count {
        const char *key;
        std::optional<int> DevicesSummary::*field;
        UiColorSet colors;
        std::function<void()> onTap;
    };
    const Count counts[] = {
        {"miners_list.header.miners", &DevicesSummary::deviceCount, scheme.accent(),
         [list] {
             if (list && !list->filters().empty())
                 list->modifiersController().clearModifiers();
         }},
        {"miners_list.header.unlocked", &DevicesSummary::unlockedCount, scheme.success(),
         [list] {
             if (list)
                 list->modifiersController().addFilter(
                     MinerFilterBool{MinerFieldEnum::lockState, true, true});
         }},
        {"miners_list.header.errors", &DevicesSummary::errorDevices, scheme.error(),
         [list] {
             if (list)
                 list->modifiersController().addFilter(
                     MinerFilterString{MinerFieldEnum::minerStatus, {QStringLiteral("Failure")}, true});
         }},
    };
    for (const Count &count : counts) {
        const std::optional<int> value = summary ? (*summary).*count.field : std::nullopt;
        const bool devices = count.field == &DevicesSummary::deviceCount;
        const std::optional<int> numerator =
            devices ? (summary && summary->deviceCount
                           ? std::optional(*summary->deviceCount - summary->offlineCount.value_or(0))
                           : std::nullopt)
                    : value;
        AppHeaderInfo::Options options{
            .title = i18n::tr(QString::fromLatin1(count.key)),
            .value = value ? std::optional(QString::number(*value)) : std::nullopt,
            .colorSet = count.colors,
        };
        if (from(sharesFrom))
            options.progress = share(numerator, summary ? summary->deviceCount : std::nullopt);
        // The devices cell clears only while a filter is set.
        if (hasRows && (!devices || filtered))
            options.onTap = count.onTap;
        auto *cell = new AppHeaderInfo(std::move(options));
        cell->setObjectName(QString::fromLatin1(count.key));
        row->addWidget(cell);
    }
    struct Figure {
        const char *key;
        double from;
        std::optional<QString> text;
        std::optional<QString> precise;
        std::optional<QString> number;
        QString unit;
        QColor numberColor;
        UiIconGlyph icon;
    };
    std::vector<Figure> figures;
    if (from(hashrateFrom)) {
        const auto &rate = summary ? summary->hashrate : std::nullopt;
        figures.push_back({"miners_list.header.hashrate", hashrateFrom,
                           rate ? std::optional(rate->toStringAsFixed()) : std::nullopt,
                           rate ? std::optional(rate->toStringAsFixed(6)) : std::nullopt,
                           rate ? std::optional(QString::number(rate->hashrate, 'f', 2)) : std::nullopt,
                           displayText(rate ? rate->unit : HrMeasureEnum::gHs), scheme.accent().main,
                           MinersListIcons::hashrate});
    }
    if (from(powerFrom)) {
        const auto &power = summary ? summary->power : std::nullopt;
        figures.push_back({"miners_list.header.power", powerFrom,
                           power ? std::optional(power->toStringAsFixed()) : std::nullopt,
                           power ? std::optional(power->toStringAsFixed(6)) : std::nullopt,
                           power ? std::optional(QString::number(power->power, 'f', 2)) : std::nullopt,
                           displayText(power ? power->unit : PowerMeasureEnum::w), scheme.text().primary(),
                           MinersListIcons::power});
    }
    if (!figures.empty()) {
        auto *divider = new QWidget;
        auto *line = new QHBoxLayout(divider);
        line->setContentsMargins(int(u2), 0, int(u2), 0);
        line->addWidget(UiDivider::vertical(4 * u2));
        row->addWidget(divider);
    }
    for (const Figure &figure : figures) {
        auto *valueWidget = new QWidget;
        auto *line = new QHBoxLayout(valueWidget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        // Plain labels: the figure lays its value out before it joins the themed tree.
        const QFont font = getValueStyle(AppValueGroupSizeEnum::medium, t).font(t.size().scale());
        const auto label = [&font](const QString &text, const QColor &color) {
            auto *shown = new QLabel(text);
            shown->setFont(font);
            QPalette colors = shown->palette();
            colors.setColor(QPalette::WindowText, color);
            shown->setPalette(colors);
            return shown;
        };
        auto *number = label(figure.number.value_or(QStringLiteral("--")), figure.numberColor);
        auto *unit = label(QLatin1Char(' ') + figure.unit, scheme.text().secondary());
        line->addWidget(number);
        line->addWidget(unit);
        UiIcon *leading = nullptr;
        if (from(iconsFrom)) {
            leading = new UiIcon(figure.icon, [](const UiSize &size) { return 4 * size.u2(); });
            leading->setColor(scheme.text().secondary());
        }
        auto *cell = new AppHeaderInfo({.title = i18n::tr(QString::fromLatin1(figure.key)),
                                        .value = figure.text,
                                        .valueWidget = valueWidget,
                                        .leading = leading,
                                        .tooltip = figure.precise});
        cell->setObjectName(QString::fromLatin1(figure.key));
        row->addWidget(cell);
    }
    row->addStretch(1);

    auto *trailing = new QWidget;
    auto *buttons = new QHBoxLayout(trailing);
    buttons->setContentsMargins(int(2 * u2), 0, 0, 0);
    buttons->setSpacing(int(2 * u2));
    const bool labelled = from(labelsFrom);
    buttons->addWidget(
        menuTrigger(t, QStringLiteral("miners_list.header.view"), MinersListIcons::view, labelled, 0, hasRows,
                    [list](const PopoverMenuContentBuilderParams &params) -> QWidget * {
                        return list ? MinersListDialogs::current().menu(MinersListMenu::viewMode, *list,
                                                                        params, UiThemePtr())
                                    : nullptr;
                    }));
    buttons->addWidget(menuTrigger(
        t, QStringLiteral("miners_list.header.filter"), MinersListIcons::filter, labelled,
        int(_list.filters().size()), hasRows,
        [list](const PopoverMenuContentBuilderParams &params) -> QWidget * {
            return list ? MinersListDialogs::current().menu(MinersListMenu::filter, *list, params,
                                                            UiThemePtr())
                        : nullptr;
        },
        [list] {
            if (list)
                list->setModifiersBarExpanded(true);
        }));
    auto *exportButton =
        UiButton::icon(AppIcons::exportIcon, [](const UiSize &size) { return 4 * size.u2(); });
    exportButton->setObjectName(QStringLiteral("network_groups.range_export"));
    exportButton->setMode(ButtonModeEnum::plain);
    exportButton->setToolTip(i18n::tr(QStringLiteral("network_groups.range_export")));
    exportButton->setEnabled(hasRows);
    exportButton->setOnPressed([list, this] {
        if (list)
            runViewTask("Export of the device list", showExportDeviceFieldsDialog(*list, this));
    });
    buttons->addWidget(exportButton);
    auto *more = new UiMenuButton({
        .menuBuilder = [group, list](const PopoverMenuContentBuilderParams &params) -> QWidget * {
            return list ? network_groups_menus::groupListMenuBuilder(group, list.data(), params, UiThemePtr())
                        : nullptr;
        },
        .enabled = hasRows,
        .alignment = PopoverAlignment::bottomRight(),
    });
    more->setObjectName(QStringLiteral("miners_list.header.group_menu"));
    buttons->addWidget(more);

    auto *content = new AppContentHeader(leading, trailing);
    if (_content) {
        _column->replaceWidget(_content, content);
        _content->deleteLater();
    } else {
        _column->insertWidget(0, content);
    }
    _content = content;
}
