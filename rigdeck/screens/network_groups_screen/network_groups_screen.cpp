#include "screens/network_groups_screen/network_groups_screen.h"

#include "extensions/value_texts.h"
#include "infrastructure/localization/translator.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_icons.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_action_bar.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_header_info.h"
#include "screens/common/widgets/app_hot_key.h"
#include "screens/common/widgets/scroll_actions.h"
#include "screens/miners_list_screen/miners_list_screen_args.h"
#include "screens/network_groups_screen/app_network_groups_environment.h"
#include "screens/network_groups_screen/controllers/network_group_list_controller.h"
#include "screens/network_groups_screen/dialogs/edit_group/edit_group.h"
#include "screens/network_groups_screen/dialogs/groups_commands_dialog/groups_commands_dialog.h"
#include "screens/network_groups_screen/menu/network_groups_menus.h"
#include "screens/network_groups_screen/widgets/network_group_list_view.h"
#include "services/settings_service/settings_service.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A window narrower than `units` u2.
bool narrowerThan(const QWidget *widget, const UiTheme &theme, double units)
{
    const QWidget *window = widget->window();
    return window->width() < units * theme.size().u2();
}

QWidget *figuresDivider(const UiTheme &theme)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    const int space = int(2 * theme.size().u2());
    row->setContentsMargins(space, 0, space, 0);
    row->addWidget(UiDivider::vertical(4 * theme.size().u2()));
    return holder;
}

QString countText(const std::optional<DevicesSummary> &summary, std::optional<int> DevicesSummary::*field)
{
    if (!summary || !((*summary).*field))
        return QStringLiteral("--");
    return QString::number(*((*summary).*field));
}

double level(const std::optional<DevicesSummary> &summary, std::optional<int> DevicesSummary::*field)
{
    if (!summary || !summary->deviceCount || *summary->deviceCount < 1 || !((*summary).*field))
        return 0;
    return double(*((*summary).*field)) / *summary->deviceCount;
}

} // namespace

NetworkGroupsScreen::NetworkGroupsScreen(QWidget *parent)
    : UiThemedWidget(parent), _controller(std::make_unique<NetworkGroupListController>(
                                  std::make_shared<AppNetworkGroupsEnvironment>(this)))
{
    setObjectName(QStringLiteral("network_groups_screen"));
    AppDialogs::networkGroupListController() = _controller.get();
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);

    const auto settings = SettingsService::instance();
    if (settings && settings->settings().appearance.groupAutoOpen.value_or(false) &&
        !_controller->model().empty()) {
        // The first group opens by itself; its closing starts the statistics loop.
        QTimer::singleShot(0, this, [group = _controller->model().front()] {
            if (AppNavigator *navigator = RigdeckApp::rootNavigator())
                navigator->push(
                    {QStringLiteral("/miners_list"), QVariant::fromValue(MinersListScreenArgs{group})});
        });
    }
}

NetworkGroupsScreen::~NetworkGroupsScreen()
{
    _subscriptions.clear();
    if (AppDialogs::networkGroupListController() == _controller.get())
        AppDialogs::networkGroupListController() = nullptr;
    _controller->dispose();
}

void NetworkGroupsScreen::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    if (!_body) {
        build();
        return;
    }
    _list->setTheme(theme());
    rebuildHeader();
    rebuildActionBar();
}

void NetworkGroupsScreen::resizeEvent(QResizeEvent *event)
{
    UiThemedWidget::resizeEvent(event);
    if (!_body || !hasTheme())
        return;
    const bool narrow = narrowerThan(this, *theme(), 180);
    if (narrow != _narrow) {
        _narrow = narrow;
        rebuildHeader();
        rebuildActionBar();
    }
}

void NetworkGroupsScreen::build()
{
    _narrow = narrowerThan(this, *theme(), 180);
    _body = new QStackedWidget;
    _list = new NetworkGroupListView(theme(), *_controller);
    _body->addWidget(_list);
    _body->addWidget(emptyScreen());
    _barHolder = new QWidget;
    _actionBar = new AppActionBar(_barHolder, _body);
    _column->addWidget(_body, 1);
    rebuildHeader();
    rebuildActionBar();
    bindKeys();

    _subscriptions.push_back(_controller->summarySubject().listen([this](const auto &) { rebuildHeader(); }));
    _subscriptions.push_back(
        _controller->updateDurationSubject().listen([this](const auto &) { rebuildHeader(); }));
    connect(_controller.get(), &AppChangeNotifier::changed, this, &NetworkGroupsScreen::modelChanged);
    modelChanged();
}

void NetworkGroupsScreen::modelChanged()
{
    const auto &groups = _controller->model();
    std::vector<NetworkGroupController *> items;
    for (const auto &group : groups)
        items.push_back(group.get());
    if (items != _list->items()) {
        _list->setGroups(groups);
        rebuildHeader(); // the export button follows whether any group exists
    }
    _body->setCurrentIndex(groups.empty() ? 1 : 0);
    const bool selected = _controller->hasSelectedGroup();
    rebuildActionBar();
    _actionBar->setOpened(selected);
}

void NetworkGroupsScreen::rebuildHeader()
{
    if (!_body)
        return;
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    const auto &scheme = t.colorScheme();
    const auto &summary = _controller->summarySubject().value();

    auto *leading = new QWidget;
    auto *row = new QHBoxLayout(leading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *titles = new QVBoxLayout;
    auto *title = new UiText(i18n::tr(QStringLiteral("network_groups.title")));
    title->setStyle(t.textStyles().bold14().merge({.fontSize = 16}));
    title->setColor(scheme.text().primary());
    auto *subtitle = new UiText(i18n::tr(QStringLiteral("network_groups.subtitle")));
    subtitle->setColor(scheme.text().secondary());
    titles->addWidget(title);
    titles->addWidget(subtitle);
    row->addLayout(titles);
    row->addWidget(figuresDivider(t));
    struct Figure {
        const char *label;
        std::optional<int> DevicesSummary::*field;
        UiColorSet colors;
        bool tooltip;
    };
    const Figure figures[] = {
        {"network_groups.miners", &DevicesSummary::deviceCount, scheme.accent(), true},
        {"network_groups.unlocked", &DevicesSummary::unlockedCount, scheme.success(), false},
        {"network_groups.errors", &DevicesSummary::errorDevices, scheme.error(), false},
    };
    for (const Figure &figure : figures) {
        const bool devices = figure.field == &DevicesSummary::deviceCount;
        auto *info = new AppHeaderInfo({
            .title = i18n::tr(QString::fromLatin1(figure.label)),
            .value = countText(summary, figure.field),
            .tooltip = figure.tooltip
                           ? std::optional(i18n::tr(QStringLiteral("network_groups.update_tooltip")))
                           : std::nullopt,
            .colorSet = figure.colors,
            .progress = devices ? (summary && summary->deviceCount.value_or(0) >= 1 ? 1.0 : 0.0)
                                : level(summary, figure.field),
        });
        info->setObjectName(QString::fromLatin1(figure.label));
        row->addWidget(info);
        row->addSpacing(int(u2));
    }
    row->addWidget(figuresDivider(t));
    const QPointer<NetworkGroupListController> list(_controller.get());
    auto *clock = new UiIcon(AppIcons::clock, [](const UiSize &size) { return 4 * size.u2(); });
    clock->setColor(scheme.text().secondary());
    const auto interval =
        std::chrono::duration_cast<std::chrono::microseconds>(_controller->updateDurationSubject().value());
    auto *refresh = new AppHeaderInfo({
        .title = i18n::tr(QStringLiteral("network_groups.update")),
        .value = value_texts::toAgoShort(interval, true),
        .leading = clock,
        .menuBuilder = [list, theme = theme()](const PopoverMenuContentBuilderParams &params) -> QWidget * {
            return list ? network_groups_menus::refreshListDurationMenuBuilder(*list, params, theme)
                        : nullptr;
        },
    });
    refresh->setObjectName(QStringLiteral("network_groups.update"));
    row->addWidget(refresh);
    row->addStretch(1);

    auto *trailing = new QWidget;
    auto *buttons = new QHBoxLayout(trailing);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(int(2 * u2));
    auto *add = appButton({.label = _narrow ? QString() : i18n::tr(QStringLiteral("network_groups.new")),
                           .icon = AppIcons::add,
                           .type = ButtonTypeEnum::primary,
                           .mode = ButtonModeEnum::plain,
                           .size = ButtonSizeEnum::medium,
                           .onPressed = [list] {
                               if (list)
                                   showEditGroupDialog(*list, std::nullopt);
                           }});
    add->setObjectName(QStringLiteral("network_groups.new"));
    if (_narrow)
        add->setToolTip(i18n::tr(QStringLiteral("network_groups.new")));
    buttons->addWidget(add);
    if (!_controller->model().empty()) {
        auto *exportButton =
            UiButton::icon(AppIcons::exportIcon, [](const UiSize &size) { return 4 * size.u2(); });
        exportButton->setObjectName(QStringLiteral("network_groups.ranges_export"));
        exportButton->setToolTip(i18n::tr(QStringLiteral("network_groups.ranges_export")));
        exportButton->setMode(ButtonModeEnum::plain);
        exportButton->setOnPressed([list] {
            if (list)
                list->exportGroups();
        });
        buttons->addWidget(exportButton);
    }
    auto *listMenu = new UiMenuButton({
        .menuBuilder = [list, theme = theme()](const PopoverMenuContentBuilderParams &params) -> QWidget * {
            return list ? network_groups_menus::groupsListMenuBuilder(*list, params, theme) : nullptr;
        },
        .alignment = PopoverAlignment::bottomRight(),
    });
    listMenu->setObjectName(QStringLiteral("network_groups.list_menu"));
    buttons->addWidget(listMenu);

    auto *header = new AppContentHeader(leading, trailing);
    if (_header) {
        _column->replaceWidget(_header, header);
        _header->deleteLater();
    } else {
        _column->insertWidget(0, header);
    }
    _header = header;
}

void NetworkGroupsScreen::rebuildActionBar()
{
    if (!_barHolder)
        return;
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    const int selected = int(_controller->selectedGroups().size());
    const int count = int(_controller->model().size());
    const bool wide = !narrowerThan(this, t, 180);
    const bool wider = !narrowerThan(this, t, 200);
    NetworkGroupListController *list = _controller.get();

    delete _barHolder->layout();
    for (QWidget *child : _barHolder->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->deleteLater();
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(2 * u2));
    const auto withKey = [](UiButton *button, AppHotKeySpec spec) {
        new AppHotKeyTooltip(button, std::move(spec));
        return button;
    };
    row->addWidget(withKey(
        appButton(
            {.label = wide ? i18n::plural(QStringLiteral("miners_list.action_control.selected"), selected)
                           : QString::number(selected),
             .icon = AppIcons::selectAll,
             .type = ButtonTypeEnum::primary,
             .mode = ButtonModeEnum::plain,
             .size = ButtonSizeEnum::small,
             .onPressed = [list] { list->changeAllRangesSelectionStates(false); }}),
        {.label = QStringLiteral("ESC"),
         .description = i18n::tr(QStringLiteral("miners_list.action_control.unselect"))}));
    row->addWidget(UiDivider::vertical(4 * u2));
    const auto action = [&](const char *key, UiIconGlyph icon, const QString &letter,
                            std::function<void()> run, bool labelled,
                            ButtonTypeEnum type = ButtonTypeEnum::standard) {
        const QString text = i18n::tr(QString::fromLatin1(key));
        auto *button = appButton({.label = labelled ? text : QString(),
                                  .icon = icon,
                                  .type = type,
                                  .mode = ButtonModeEnum::backgroundedText,
                                  .size = ButtonSizeEnum::small,
                                  .onPressed = std::move(run)});
        button->setObjectName(QString::fromLatin1(key));
        return withKey(button, {.label = letter, .description = text, .withCtrl = true});
    };
    if (selected != count)
        row->addWidget(action(
            "miners_list.action_control.select_all", AppIcons::selectAll, QStringLiteral("A"),
            [list] { list->changeAllRangesSelectionStates(true); }, wider));
    row->addWidget(action(
        "miners_list.action_control.rescan_selected", AppIcons::scan, QStringLiteral("R"),
        [list] { list->refreshSelected(); }, true));
    row->addWidget(action(
        "miners_list.action_control.stop_scanning", AppIcons::stop, QStringLiteral("S"),
        [list] { list->stopRefreshingSelected(); }, true));
    row->addWidget(UiDivider::vertical(4 * u2));
    row->addWidget(action(
        "miners_list.action_control.commands", AppIcons::operations, QStringLiteral("P"),
        [list, this] { showGroupsCommandsDialog(*list, this); }, wide, ButtonTypeEnum::primary));
    auto *panel = new AppControlPanel(content);
    auto *holder = new QVBoxLayout(_barHolder);
    holder->setContentsMargins(0, 0, 0, int(5 * u2));
    holder->addWidget(panel);
    _barHolder->adjustSize();
}

void NetworkGroupsScreen::bindKeys()
{
    NetworkGroupListController *list = _controller.get();
    const auto bind = [this](QKeySequence keys, std::function<void()> run) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, std::move(run));
    };
    bind(QKeySequence(Qt::Key_Escape), [list] { list->changeAllRangesSelectionStates(false); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_A), [list] { list->changeAllRangesSelectionStates(true); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_R), [list] { list->refreshSelected(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_S), [list] { list->stopRefreshingSelected(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_P),
         [list] { showGroupsCommandsDialog(*list, RigdeckApp::rootNavigator()); });
    for (const ScrollKey &scroll : scrollKeys) {
        auto *action = new ScrollAction(scroll.kind, _list->verticalScrollBar(), theme());
        action->setParent(this);
        bind(QKeySequence(scroll.key), [action, direction = scroll.direction] { action->invoke(direction); });
    }
}

QWidget *NetworkGroupsScreen::emptyScreen()
{
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    const QPointer<NetworkGroupListController> list(_controller.get());
    auto *page = new QWidget;
    // The page takes the window's first focus, so the screen's keys work and no link of it
    // shows a focus ring before a key moves there.
    page->setFocusPolicy(Qt::TabFocus);
    auto *outer = new QVBoxLayout(page);
    outer->addStretch(1);
    auto *box = new QWidget;
    box->setFixedWidth(int(80 * u2));
    auto *column = new QVBoxLayout(box);
    column->setSpacing(int(2 * u2));
    auto *icon = new UiIcon(AppIcons::group, [](const UiSize &size) { return 10 * size.u2(); });
    icon->setColor(t.colorScheme().text().secondary());
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = new UiText(i18n::tr(QStringLiteral("network_groups.empty_title")));
    title->setTextAlign(Qt::AlignHCenter);
    title->setColor(t.colorScheme().text().primary());
    column->addWidget(title);
    auto *line = new QHBoxLayout;
    line->addStretch(1);
    auto *subtitle = new UiText(i18n::tr(QStringLiteral("network_groups.empty_subtitle")));
    subtitle->setObjectName(QStringLiteral("network_groups.empty_subtitle"));
    subtitle->setColor(t.colorScheme().text().regular());
    line->addWidget(subtitle);
    auto *import = appButton({.label = i18n::tr(QStringLiteral("network_groups.empty_import")),
                              .type = ButtonTypeEnum::primary,
                              .mode = ButtonModeEnum::text,
                              .size = ButtonSizeEnum::mini,
                              .onPressed = [list, page] {
                                  if (list)
                                      AppDialogs::current().showImportDialog(page, {}, list.data());
                              }});
    import->setObjectName(QStringLiteral("network_groups.empty_import"));
    // A link in the line's text: bold 12, 18 high, without padding.
    import->setLabelStyle(t.textStyles().bold12());
    import->setButtonContentPadding(QMarginsF());
    import->setFixedHeight(int(std::round(18 * t.size().scale())));
    line->addWidget(import);
    line->addStretch(1);
    column->addLayout(line);
    auto *add = appButton({.label = i18n::tr(QStringLiteral("network_groups.new")),
                           .icon = AppIcons::add,
                           .type = ButtonTypeEnum::primary,
                           .mode = ButtonModeEnum::plain,
                           .size = ButtonSizeEnum::medium,
                           .onPressed = [list] {
                               if (list)
                                   showEditGroupDialog(*list, std::nullopt);
                           }});
    add->setObjectName(QStringLiteral("network_groups.empty_new"));
    column->addWidget(add, 0, Qt::AlignHCenter);
    outer->addWidget(box, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return page;
}
