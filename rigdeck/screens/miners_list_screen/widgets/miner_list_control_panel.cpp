#include "screens/miners_list_screen/widgets/miner_list_control_panel.h"

#include "dto/ui_dialog_constants/miner_list_view_enums.h"
#include "infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_header_info.h"
#include "screens/common/widgets/app_hot_key.h"
#include "screens/miners_list_screen/controllers/cloning_controller/clone_settings_action.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_settings_item_controller.h"
#include "screens/miners_list_screen/controllers/control_panel_controller.h"
#include "screens/miners_list_screen/controllers/list_scroll_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/controllers/modifiers_controller.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/miners_list_icons.h"
#include "screens/miners_list_screen/widgets/miner_list_cell_host.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/sizeable_tab_view/ui_sizeable_tab_view.h"
#include "ui_components/text/ui_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

UiButton *withKey(UiButton *button, AppHotKeySpec spec)
{
    spec.invert = true;
    new AppHotKeyTooltip(button, std::move(spec));
    return button;
}

// A selectable text chip of the view toggles.
class ToggleButton : public UiThemedWidget {
public:
    ToggleButton(const QString &label, bool selected, std::function<void()> onTap)
        : _label(label), _selected(selected), _onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override
    {
        if (!hasTheme())
            return {};
        const UiTheme &t = *theme();
        const QFont font = t.textStyles().bold12().font(t.size().scale());
        return QSize(int(QFontMetricsF(font).horizontalAdvance(_label) + 4 * t.size().u2()),
                     int(6 * t.size().u2() - 2 * t.size().u1()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const UiTheme &t = *theme();
        const auto &accent = t.colorScheme().accent();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = t.size().u1();
        if (_selected) {
            painter.setPen(QPen(accent.tint30, 1));
            painter.setBrush(accent.tint10);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        }
        QFont font = t.textStyles().bold12().font(t.size().scale());
        painter.setFont(font);
        painter.setPen(_selected || underMouse() ? accent.main : t.colorScheme().text().secondary());
        painter.drawText(rect(), Qt::AlignCenter, _label);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()) && _onTap)
            _onTap();
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return UiThemedWidget::event(event);
    }

private:
    QString _label;
    bool _selected;
    std::function<void()> _onTap;
};

QWidget *row(int spacing)
{
    auto *holder = new QWidget;
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return holder;
}

QHBoxLayout *lineOf(QWidget *holder)
{
    return static_cast<QHBoxLayout *>(holder->layout());
}

} // namespace

MinerListControlPanel::MinerListControlPanel(MinerListController &list, QWidget *parent)
    : UiThemedWidget(parent), _list(list)
{
    setObjectName(QStringLiteral("view-control-panel"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A result that changes nothing the panel shows leaves it as it is.
    connect(&_list, &AppChangeNotifier::changed, this, [this] {
        if (listShown() != _listShown)
            scheduleRebuild();
    });
    if (_list.hasMinersService()) {
        connect(&_list.controlPanelController(), &AppChangeNotifier::changed, this,
                &MinerListControlPanel::scheduleRebuild);
        connect(&_list.cloningController(), &AppChangeNotifier::changed, this,
                &MinerListControlPanel::scheduleRebuild);
    }
    const auto rebuild = [this](const auto &) { scheduleRebuild(); };
    _subscriptions.push_back(_list.viewType().listen(rebuild));
    _subscriptions.push_back(_list.viewMode().listen(rebuild));
    _subscriptions.push_back(_list.overviewMode().listen(rebuild));
    _subscriptions.push_back(_list.cloningController().cloningSettings().listen(rebuild));
    connect(&_list.scrollController(), &ListScrollController::offsetChanged, this, [this](double offset) {
        if ((offset > 10) != _topEnabled)
            scheduleRebuild();
    });
}

MinerListControlPanel::~MinerListControlPanel()
{
    _subscriptions.clear();
    if (window())
        window()->removeEventFilter(this);
}

int MinerListControlPanel::widthStep() const
{
    const double width = window()->width() / theme()->size().u2();
    return (width >= 180 ? 1 : 0) + (width >= 200 ? 1 : 0);
}

void MinerListControlPanel::themeChanged()
{
    UiThemedWidget::themeChanged();
    window()->installEventFilter(this);
    rebuildNow();
}

bool MinerListControlPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::Resize && hasTheme() && widthStep() != _step)
        scheduleRebuild();
    return UiThemedWidget::eventFilter(watched, event);
}

MinerListControlPanel::ListShown MinerListControlPanel::listShown() const
{
    ListShown shown;
    if (_list.isDisposed() || !_list.hasMinersService())
        return shown;
    for (const auto &row : _list.filteredOrdered())
        if (row->selected()) {
            ++shown.selected;
            shown.locked = shown.locked || !row->miner()->unlocked;
        }
    shown.visible = _list.lastResult() ? int(_list.lastResult()->ips.size()) : 0;
    shown.ordered = !_list.ordering().empty();
    shown.filtered = !_list.filters().empty();
    shown.grouped = !_list.grouping().empty();
    return shown;
}

void MinerListControlPanel::scheduleRebuild()
{
    // A click that changes the list must not see its own button go: the panel is built anew on
    // the next turn of the loop, once for all the changes of this one.
    if (_pending)
        return;
    _pending = true;
    QTimer::singleShot(0, this, [this] {
        if (_pending)
            rebuildNow();
    });
}

void MinerListControlPanel::rebuildNow()
{
    _pending = false;
    if (!hasTheme() || _list.isDisposed() || !_list.hasMinersService())
        return;
    _step = widthStep();
    _listShown = listShown();
    QWidget *actions = buildActions();
    QWidget *view = buildView();
    if (_tabs) {
        _tabs->setChildren({actions, view});
        return;
    }
    ControlPanelController &panel = _list.controlPanelController();
    _tabs = new UiSizeableTabView({actions, view}, panel.tabIndex().stream(), panel.tabIndex().value(),
                                  std::chrono::milliseconds(150), std::chrono::milliseconds(150));
    _tabs->setObjectName(QStringLiteral("miner_list"));
    _panel = new AppControlPanel(_tabs);
    layout()->addWidget(_panel);
}

QWidget *MinerListControlPanel::buildActions()
{
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    MinerListController *list = &_list;
    const QPointer<MinerListController> guard(list);
    const double width = window()->width();
    const bool from180 = width >= 180 * u2, from200 = width >= 200 * u2;
    const int selected = _listShown.selected;
    const bool locked = _listShown.locked;

    QWidget *holder = row(int(2 * u2));
    holder->setObjectName(QStringLiteral("miner_list_actions"));
    QHBoxLayout *line = lineOf(holder);
    auto *selection = appButton(
        {.label = from180 ? i18n::plural(QStringLiteral("miners_list.action_control.selected"), selected,
                                         {{QStringLiteral("count"), QString::number(selected)}})
                          : QString::number(selected),
         .type = ButtonTypeEnum::primary,
         .mode = ButtonModeEnum::plain,
         .size = ButtonSizeEnum::small,
         .onPressed = [guard] {
             if (guard)
                 guard->changeAllMinersSelectionStates(false);
         }});
    selection->setObjectName(QStringLiteral("miners_list.action_control.selected"));
    auto *close = new UiIcon(AppIcons::close, [](const UiSize &size) { return 3 * size.u2(); });
    selection->setSuffix(close);
    line->addWidget(
        withKey(selection, {.label = QStringLiteral("ESC"),
                            .description = i18n::tr(QStringLiteral("miners_list.action_control.unselect"))}));
    struct Action {
        const char *key;
        UiIconGlyph icon;
        const char *letter;
        bool labelled;
        ButtonTypeEnum type;
        std::function<void()> run;
    };
    std::vector<Action> first;
    if (_listShown.visible != selected)
        first.push_back({"miners_list.action_control.select_all", AppIcons::selectAll, "A", from200,
                         ButtonTypeEnum::standard, [guard] {
                             if (guard)
                                 guard->changeAllMinersSelectionStates(true);
                         }});
    first.push_back({"miners_list.action_control.isolate", MinersListIcons::isolate, "I", from200,
                     ButtonTypeEnum::standard, [guard] {
                         if (guard)
                             guard->isolateSelected();
                     }});
    first.push_back({"miners_list.action_control.rescan", AppIcons::scan, "R", from200,
                     ButtonTypeEnum::standard, [guard] {
                         if (guard)
                             runViewTask("Rescan of the selected devices", guard->refreshSelectedMinerData());
                     }});
    const auto button = [](const Action &action) {
        auto *made =
            appButton({.label = action.labelled ? i18n::tr(QString::fromLatin1(action.key)) : QString(),
                       .icon = action.icon,
                       .type = action.type,
                       .mode = ButtonModeEnum::backgroundedText,
                       .size = ButtonSizeEnum::small,
                       .onPressed = action.run});
        made->setObjectName(QString::fromLatin1(action.key));
        return withKey(made, {.label = QString::fromLatin1(action.letter),
                              .description = i18n::tr(QString::fromLatin1(action.key)),
                              .withCtrl = true});
    };
    for (const Action &action : first)
        line->addWidget(button(action));
    line->addWidget(UiDivider::vertical(4 * u2));
    CloningController &cloning = _list.cloningController();
    const auto &tree = cloning.cloningSettings().value();
    if (cloning.model() && tree) {
        auto *clone =
            appButton({.label = i18n::tr(QStringLiteral("miners_list.action_control.clone")),
                       .icon = MinersListIcons::clone,
                       .type = ButtonTypeEnum::primary,
                       .mode = ButtonModeEnum::backgroundedText,
                       .size = ButtonSizeEnum::small,
                       .onPressed = [guard] {
                           if (guard)
                               runViewTask("Settings clone",
                                           [](QPointer<MinerListController> list) -> QCoro::Task<void> {
                                               co_await clone_settings_action::cloneMiners(*list);
                                           }(guard));
                       }});
        clone->setObjectName(QStringLiteral("miners_list.action_control.clone"));
        clone->setEnabled(tree->selectedCount() >= 1);
        line->addWidget(clone);
    }
    std::vector<Action> second;
    if (locked)
        second.push_back({"miners_list.action_control.unlock", AppIcons::unlock, "U", true,
                          ButtonTypeEnum::success, [guard] {
                              if (guard)
                                  runViewTask("Unlock of the selected devices", guard->unlockSelected());
                          }});
    second.push_back({"miners_list.action_control.commands", AppIcons::operations, "P", from180,
                      ButtonTypeEnum::primary, [guard] {
                          if (guard)
                              guard->showCommandsDialog();
                      }});
    for (const Action &action : second)
        line->addWidget(button(action));
    line->addWidget(UiDivider::vertical(4 * u2));
    auto *toView = UiButton::icon(MinersListIcons::view, [](const UiSize &size) { return 4 * size.u2(); });
    toView->setObjectName(QStringLiteral("miners_list.action_control.view"));
    toView->setType(ButtonTypeEnum::primary);
    toView->setOnPressed([guard] {
        if (guard)
            guard->controlPanelController().showViewControls();
    });
    line->addWidget(toView);
    return holder;
}

QWidget *MinerListControlPanel::buildSearch()
{
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    const QPointer<MinerListController> guard(&_list);
    QWidget *holder = row(int(u2));
    holder->setObjectName(QStringLiteral("miner_list_search"));
    holder->setAutoFillBackground(true);
    QPalette palette = holder->palette();
    palette.setColor(QPalette::Window, t.colorScheme().accent().tint10);
    holder->setPalette(palette);
    QHBoxLayout *line = lineOf(holder);
    auto *close = UiButton::icon(AppIcons::close, [](const UiSize &size) { return 4 * size.u2(); });
    close->setObjectName(QStringLiteral("common.close"));
    close->setMode(ButtonModeEnum::text);
    close->setToolTip(i18n::tr(QStringLiteral("common.close")));
    close->setOnPressed([guard] {
        if (!guard)
            return;
        guard->controlPanelController().closeSearch();
        guard->modifiersController().resetListModifiers();
    });
    line->addWidget(close);
    line->addWidget(UiDivider::vertical(4 * u2));
    auto *prefix = new UiIcon(AppIcons::search, [](const UiSize &size) { return 4 * size.u2(); });
    auto *input =
        new UiInput({.controller = &_list.controlPanelController().searchInputController(),
                     .prefix = prefix,
                     .placeholder = i18n::tr(QStringLiteral("miners_list.search_control.search_placeholder")),
                     // 6 u2 high in all: a slim field without room for a message under it.
                     .verticalPadding = t.size().u1(),
                     .hideErrorText = true});
    input->setObjectName(QStringLiteral("miners_list.search_control.search_placeholder"));
    input->setFixedSize(int(72 * u2), int(6 * u2));
    line->addWidget(input);
    auto *search = appButton({.label = i18n::tr(QStringLiteral("miners_list.search_control.search")),
                              .icon = AppIcons::search,
                              .type = ButtonTypeEnum::success,
                              .mode = ButtonModeEnum::plain,
                              .size = ButtonSizeEnum::small,
                              .onPressed = [guard] {
                                  if (guard)
                                      guard->controlPanelController().search();
                              }});
    search->setObjectName(QStringLiteral("miners_list.search_control.search"));
    line->addWidget(search);
    return holder;
}

QWidget *MinerListControlPanel::buildView()
{
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    const QPointer<MinerListController> guard(&_list);
    const ControlPanelState &state = _list.controlPanelController().model();
    const MinerListViewTypeEnum type = _list.viewType().value();
    const bool overview = type == MinerListViewTypeEnum::overview;

    QWidget *holder = row(int(u2));
    holder->setObjectName(QStringLiteral("miner_list_view"));
    holder->setFixedHeight(int(6 * u2));
    QHBoxLayout *line = lineOf(holder);
    if (state.isSearchOpened) {
        // The search panel covers the first part of the view controls while it is open.
        line->addWidget(buildSearch());
    } else {
        if (state.isGroupOperationsAvailable) {
            auto *actions =
                UiButton::icon(AppIcons::selectAll, [](const UiSize &size) { return 4 * size.u2(); });
            actions->setObjectName(QStringLiteral("miners_list.view_control.show_actions"));
            actions->setType(ButtonTypeEnum::primary);
            actions->setToolTip(i18n::tr(QStringLiteral("miners_list.view_control.show_actions")));
            actions->setOnPressed([guard] {
                if (guard)
                    guard->controlPanelController().showActionControls();
            });
            line->addWidget(actions);
            line->addWidget(UiDivider::vertical(4 * u2));
        }
        auto *search = UiButton::icon(AppIcons::search, [](const UiSize &size) { return 4 * size.u2(); });
        search->setObjectName(QStringLiteral("miners_list.view_control.search"));
        search->setOnPressed([guard] {
            if (guard)
                guard->controlPanelController().openSearch(false);
        });
        line->addWidget(
            withKey(search, {.label = QStringLiteral("F"),
                             .description = i18n::tr(QStringLiteral("miners_list.view_control.search")),
                             .withCtrl = true}));
        // The view toggles: the view types, then the data or overview modes.
        auto *types = row(0);
        const MinerListViewTypeEnum allTypes[] = {
            MinerListViewTypeEnum::normal, MinerListViewTypeEnum::compact, MinerListViewTypeEnum::overview};
        for (int i = 0; i < 3; ++i) {
            auto *toggle =
                new ToggleButton(trViewType(allTypes[i]), allTypes[i] == type, [guard, value = allTypes[i]] {
                    if (guard)
                        guard->setViewType(value);
                });
            toggle->setObjectName(QString::fromLatin1(enumName(allTypes[i])));
            new AppHotKeyTooltip(toggle, {.label = QString::number(i + 1), .withCtrl = true});
            lineOf(types)->addWidget(toggle);
        }
        line->addWidget(types);
        line->addWidget(UiDivider::vertical(4 * u2));
        auto *modes = row(0);
        if (overview) {
            const MinerListOverviewModeEnum all[] = {MinerListOverviewModeEnum::hashrate,
                                                     MinerListOverviewModeEnum::temperature};
            for (int i = 0; i < 2; ++i) {
                auto *toggle = new ToggleButton(
                    trOverviewMode(all[i]), all[i] == _list.overviewMode().value(), [guard, value = all[i]] {
                        if (guard)
                            guard->setOverviewMode(value);
                    });
                toggle->setObjectName(QString::fromLatin1(enumName(all[i])));
                new AppHotKeyTooltip(toggle,
                                     {.label = QString::number(i + 1), .withCtrl = true, .withAlt = true});
                lineOf(modes)->addWidget(toggle);
            }
        } else {
            const MinerListViewModeEnum all[] = {MinerListViewModeEnum::metric, MinerListViewModeEnum::pools,
                                                 MinerListViewModeEnum::custom};
            for (int i = 0; i < 3; ++i) {
                auto *toggle = new ToggleButton(trViewModeShort(all[i]), all[i] == _list.viewMode().value(),
                                                [guard, value = all[i]] {
                                                    if (guard)
                                                        guard->setViewMode(value);
                                                });
                toggle->setObjectName(QString::fromLatin1(enumName(all[i])));
                new AppHotKeyTooltip(toggle,
                                     {.label = QString::number(i + 1), .withCtrl = true, .withAlt = true});
                lineOf(modes)->addWidget(toggle);
            }
        }
        line->addWidget(modes);
    }
    struct Menu {
        const char *key;
        UiIconGlyph icon;
        bool active;
        MinersListMenu menu;
    };
    const Menu menus[] = {
        {"miners_list.view_control.sorting", MinersListIcons::sort, _listShown.ordered, MinersListMenu::sort},
        {"miners_list.view_control.filtering", MinersListIcons::filter, _listShown.filtered,
         MinersListMenu::filter},
        {"miners_list.view_control.grouping", MinersListIcons::grouping, _listShown.grouped,
         MinersListMenu::grouping},
        {"miners_list.view_control.customization", MinersListIcons::customize, false,
         overview ? MinersListMenu::overviewSize : MinersListMenu::columns},
    };
    for (const Menu &menu : menus) {
        if (menu.menu == MinersListMenu::overviewSize || menu.menu == MinersListMenu::columns)
            line->addWidget(UiDivider::vertical(4 * u2));
        auto *button = new UiMenuButton({
            .menuBuilder = [guard,
                            which = menu.menu](const PopoverMenuContentBuilderParams &params) -> QWidget * {
                return guard ? MinersListDialogs::current().menu(which, *guard, params, UiThemePtr())
                             : nullptr;
            },
            .builder = [&t, menu](std::function<void()> open) -> QWidget * {
                auto *trigger = UiButton::icon(menu.icon, [](const UiSize &size) { return 4 * size.u2(); });
                trigger->setObjectName(QString::fromLatin1(menu.key));
                trigger->setMode(ButtonModeEnum::text);
                trigger->setToolTip(i18n::tr(QString::fromLatin1(menu.key)));
                if (menu.active)
                    trigger->setOverrideForeground(t.colorScheme().accent().main);
                trigger->setOnPressed(open);
                return trigger;
            },
            .alignment = PopoverAlignment::topLeft(),
        });
        line->addWidget(button);
    }
    line->addWidget(UiDivider::vertical(4 * u2));
    auto *top = UiButton::icon(MinersListIcons::goTop, [](const UiSize &size) { return 4 * size.u2(); });
    top->setObjectName(QStringLiteral("miners_list.view_control.go_to_top"));
    top->setMode(ButtonModeEnum::text);
    _topEnabled = _list.scrollController().hasClients() && _list.scrollController().offset() > 10;
    top->setEnabled(_topEnabled);
    top->setOnPressed([guard] {
        if (guard)
            guard->scrollToTop();
    });
    line->addWidget(
        withKey(top, {.label = QStringLiteral("Home"),
                      .description = i18n::tr(QStringLiteral("miners_list.view_control.go_to_top"))}));
    return holder;
}
