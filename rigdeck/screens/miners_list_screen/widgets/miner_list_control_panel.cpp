/*
 * Builds the panel from two tabs, the actions on the selected rows and the view controls, and
 * keeps both in step with the list. Notifications of the list, its controllers and its setting
 * streams lead to scheduleFollow(), which lets follow() run once on the next turn of the event
 * loop. follow() reduces the state to two small shapes and rebuilds a tab only when its shape
 * differs. What can change without a rebuild is then written into the existing widgets: the
 * selected count, the clone button's enabled state and the controls in _stateful. Buttons hold the
 * list by QPointer, and a change they cause comes back by the same route.
 */
#include "screens/miners_list_screen/widgets/miner_list_control_panel.h"

#include "app_dto/ui_dialog_constants/miner_list_view_enums.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/miners_list_icons.h"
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
#include "screens/miners_list_screen/miners_list_dialogs.h"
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

// Hands back the button it was given, so that the call can stand directly inside addWidget().
UiButton *withKey(UiButton *button, AppHotKeySpec spec)
{
    spec.invert = true;
    new AppHotKeyTooltip(button, std::move(spec));
    return button;
}

// A selectable text chip of the view toggles.
class ToggleButton : public UiThemedWidget {
public:
    // The tap handler may be empty; the release handler tests for it. WA_Hover makes Qt send the
    // hover events that event() turns into repaints.
    ToggleButton(const QString &label, bool selected, std::function<void()> onTap)
        : _label(label), _selected(selected), _onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    void setSelected(bool selected)
    {
        // The new value is stored in either case, but a repaint is asked for only when it differs.
        // follow() calls this on each pass, so an unchanged chip costs no painting.
        if (std::exchange(_selected, selected) != selected)
            update();
    }
    QSize sizeHint() const override
    {
        // Without a theme there is neither a font nor a unit to measure with, so the hint stays
        // invalid until one is set.
        if (!hasTheme())
            return {};
        const UiTheme &t = *theme();
        const QFont font = t.textStyles().bold12().font(t.size().scale());
        // The text width plus 4 u2, and 6 u2 less 2 u1 in height: with u2 at 8 and u1 at 4, a
        // label 50 wide gives 82 by 40.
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
            // The half pixel inset puts the one pixel border on pixel centres; on the bare
            // rectangle half of the line would fall outside the widget and be clipped.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        }
        QFont font = t.textStyles().bold12().font(t.size().scale());
        painter.setFont(font);
        // A chip under the mouse gets the accent text of a selected one, but not its border and
        // fill.
        painter.setPen(_selected || underMouse() ? accent.main : t.colorScheme().text().secondary());
        painter.drawText(rect(), Qt::AlignCenter, _label);
    }
    // The tap counts on release and inside the chip, so dragging off before letting go cancels it.
    // Nothing of the chip is used after the handler returns.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()) && _onTap)
            _onTap();
    }
    bool event(QEvent *event) override
    {
        // The text colour depends on underMouse(), which does not repaint by itself, so both
        // entering and leaving ask for an update. The event still goes on to the base class.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return UiThemedWidget::event(event);
    }

private:
    QString _label;
    bool _selected;
    std::function<void()> _onTap;
};

// A toggle of a group: its label, name, whether it is selected and what selecting it does.
struct Toggle {
    QString label;
    // Becomes the object name of the chip; the visible text is the label.
    const char *name;
    // Reads the setting at the time of the call, so follow() can ask again later without making
    // the toggle anew.
    std::function<bool()> selected;
    std::function<void()> tap;
};

// The toggles of one setting of the list, a member each: selected while the list's subject holds
// it, setting it when tapped.
template <typename E>
std::vector<Toggle> togglesOf(const QPointer<MinerListController> &list, std::initializer_list<E> values,
                              QString (*label)(E),
                              const StreamSubject<E> &(MinerListController::*subject)() const,
                              void (MinerListController::*set)(E))
{
    // The enum type disappears into the closures here, so toggles of different settings share one
    // vector type and one builder. Each closure copies the QPointer, the member pointer and its
    // value: once the list is gone, selected answers false and tap does nothing.
    std::vector<Toggle> toggles;
    for (const E value : values)
        toggles.push_back({label(value), enumName(value),
                           [list, subject, value] { return list && ((*list).*subject)().value() == value; },
                           [list, set, value] {
                               if (list)
                                   ((*list).*set)(value);
                           }});
    return toggles;
}

// The widget is made without a parent; adding it to a layout or to the tabs gives it one. Zero
// margins keep nested rows flush with each other.
QWidget *row(int spacing)
{
    auto *holder = new QWidget;
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return holder;
}

// The cast is unchecked, so this may be given only widgets made by row(), whose layout is a
// QHBoxLayout.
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
    connect(&_list, &AppChangeNotifier::changed, this, &MinerListControlPanel::scheduleFollow);
    if (_list.hasMinersService()) {
        connect(&_list.controlPanelController(), &AppChangeNotifier::changed, this,
                &MinerListControlPanel::scheduleFollow);
        connect(&_list.cloningController(), &AppChangeNotifier::changed, this,
                &MinerListControlPanel::scheduleFollow);
    }
    // The parameter is generic because the streams carry different value types. The value itself
    // is ignored: follow() reads the current state again.
    const auto follow = [this](const auto &) { scheduleFollow(); };
    _subscriptions.push_back(_list.viewType().listen(follow));
    _subscriptions.push_back(_list.viewMode().listen(follow));
    _subscriptions.push_back(_list.overviewMode().listen(follow));
    _subscriptions.push_back(_list.cloningController().cloningSettings().listen(follow));
    // Scrolling reports often, so the panel follows only when the offset crosses 10. With the
    // button off, 4 to 9 schedules nothing and 9 to 11 does; from then on 11 to 500 is quiet
    // again.
    connect(&_list.scrollController(), &ListScrollController::offsetChanged, this, [this](double offset) {
        if ((offset > 10) != _topEnabled)
            scheduleFollow();
    });
}

// The stream callbacks capture this, so they are dropped before anything else of the panel goes.
MinerListControlPanel::~MinerListControlPanel()
{
    _subscriptions.clear();
    if (window())
        window()->removeEventFilter(this);
}

// Measures the window in units of u2 and gives 0 below 180, 1 from 180 and 2 from 200. With u2 at
// 8, a window 1439 wide is step 0, 1440 is step 1 and 1600 is step 2. It needs a theme, so callers
// make sure of one first.
int MinerListControlPanel::widthStep() const
{
    const double width = window()->width() / theme()->size().u2();
    return (width >= 180 ? 1 : 0) + (width >= 200 ? 1 : 0);
}

void MinerListControlPanel::themeChanged()
{
    UiThemedWidget::themeChanged();
    // Installing the same filter again does not double it in Qt, so repeated theme changes are
    // harmless here.
    window()->installEventFilter(this);
    // Colours and sizes are the theme's: both tabs are made again.
    _actions = _view = nullptr;
    // Called directly instead of scheduled, so the tabs are rebuilt before this returns. It also
    // clears _pending, which turns an already queued pass into a no-op.
    follow();
}

bool MinerListControlPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The theme is tested before widthStep(), which reads it. Comparing with the step of the last
    // build means that resizing within one step schedules nothing; the view's narrow flag comes
    // from the same step, so this one test serves both tabs.
    if (watched == window() && event->type() == QEvent::Resize && hasTheme() &&
        widthStep() != _actionsShape.step)
        scheduleFollow();
    return UiThemedWidget::eventFilter(watched, event);
}

// Gathers what decides which action buttons exist and whether they carry text. The count goes out
// through the parameter and stays out of the shape: otherwise each further selected row would
// rebuild the tab instead of changing one label.
MinerListControlPanel::ActionsShape MinerListControlPanel::actionsShape(int &selected) const
{
    ActionsShape shape{.step = widthStep()};
    selected = 0;
    for (const auto &record : _list.filteredOrdered())
        if (_list.isSelected(record->ip())) {
            ++selected;
            // One selected record that is not unlocked is enough to offer the unlock button.
            shape.unlock = shape.unlock || !record->unlocked;
        }
    const int visible = _list.lastResult() ? int(_list.lastResult()->ips.size()) : 0;
    // Selecting all is offered while the numbers differ: with 20 addresses in the last result, 19
    // selected rows show the button and 20 hide it. Without a result the number is 0, so an empty
    // selection hides it as well.
    shape.selectAll = visible != selected;
    // Both the model and the settings must be present. follow() relies on this when it
    // dereferences the settings for an existing clone button.
    shape.clone = _list.cloningController().model() && _list.cloningController().cloningSettings().value();
    return shape;
}

// Only the lower width threshold matters here: crossing 180 u2 changes both shapes, while crossing
// 200 changes the actions alone.
MinerListControlPanel::ViewShape MinerListControlPanel::viewShape() const
{
    const ControlPanelState &state = _list.controlPanelController().model();
    return {.search = state.isSearchOpened,
            .narrow = widthStep() == 0,
            .showActions = state.isGroupOperationsAvailable,
            .overview = _list.viewType().value() == MinerListViewTypeEnum::overview};
}

void MinerListControlPanel::scheduleFollow()
{
    // A click that changes the list must not see its own button go: the panel follows on the
    // next turn of the loop, once for all the changes of this one.
    if (_pending)
        return;
    _pending = true;
    // The panel is the timer's context object, so the call is dropped if the panel is destroyed
    // first. The flag is tested again because a direct follow() may have done the work in the
    // meantime.
    QTimer::singleShot(0, this, [this] {
        if (_pending)
            follow();
    });
}

void MinerListControlPanel::follow()
{
    // Cleared before the early return, so that a pass which can do nothing yet does not block
    // later ones from being scheduled.
    _pending = false;
    if (!hasTheme() || _list.isDisposed() || !_list.hasMinersService())
        return;
    int selected = 0;
    const ActionsShape actions = actionsShape(selected);
    const ViewShape view = viewShape();
    // Worked out before the two branches below, since they overwrite the stored shapes and
    // pointers it compares.
    const bool remade = !_actions || actions != _actionsShape || !_view || view != _viewShape;
    if (!_actions || actions != _actionsShape) {
        // The shape must be stored before building: buildActions() reads it to choose the buttons
        // and their labels.
        _actionsShape = actions;
        _actions = buildActions();
    }
    if (!_view || view != _viewShape) {
        _viewShape = view;
        _view = buildView();
    }
    // The tab view is kept across rebuilds and merely given the new pair, of which one may be
    // unchanged. It is created on the first pass that gets this far, starting at the controller's
    // current tab index and following its stream.
    if (_tabs && remade) {
        _tabs->setChildren({_actions, _view});
    } else if (!_tabs) {
        ControlPanelController &panel = _list.controlPanelController();
        _tabs = new UiSizeableTabView({_actions, _view}, panel.tabIndex().stream(), panel.tabIndex().value(),
                                      std::chrono::milliseconds(150), std::chrono::milliseconds(150));
        _tabs->setObjectName(QStringLiteral("miner_list"));
        _panel = new AppControlPanel(_tabs);
        layout()->addWidget(_panel);
    }

    // Written on each pass, because buildActions() leaves the button without a label. In a narrow
    // window it is the bare number, such as 12; from step 1 it is the translated plural text.
    _selection->setLabel(_actionsShape.step >= 1
                             ? i18n::plural(QStringLiteral("miners_list.action_control.selected"), selected,
                                            {{QStringLiteral("count"), QString::number(selected)}})
                             : QString::number(selected));
    // The button exists only when the shape of this same pass found settings, so the value can be
    // dereferenced. It stays visible but disabled until at least one setting is selected.
    if (_clone)
        _clone->setEnabled(_list.cloningController().cloningSettings().value()->selectedCount() >= 1);
    const UiTheme &t = *theme();
    // Runs after a possible buildView(), which refills the list, so each entry points to a widget
    // of the current tab.
    for (const Stateful &control : _stateful)
        control.apply(control.widget, t, control.state());
}

QWidget *MinerListControlPanel::buildActions()
{
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    // The handlers outlive this call and may run when the list is gone; the QPointer then reads as
    // null and the press does nothing.
    const QPointer<MinerListController> guard(&_list);
    const bool from200 = _actionsShape.step >= 2;
    const bool from180 = _actionsShape.step >= 1;

    QWidget *holder = row(int(2 * u2));
    holder->setObjectName(QStringLiteral("miner_list_actions"));
    QHBoxLayout *line = lineOf(holder);
    auto *selection = appButton({.type = ButtonTypeEnum::primary,
                                 .mode = ButtonModeEnum::plain,
                                 .size = ButtonSizeEnum::small,
                                 .onPressed = [guard] {
                                     if (guard)
                                         guard->changeAllMinersSelectionStates(false);
                                 }});
    selection->setObjectName(QStringLiteral("miners_list.action_control.selected"));
    // Kept for follow(), which sets the label in the same pass that builds the tab.
    _selection = selection;
    auto *close = new UiIcon(AppIcons::close, [](const UiSize &size) { return 3 * size.u2(); });
    selection->setSuffix(close);
    line->addWidget(
        withKey(selection, {.label = QStringLiteral("ESC"),
                            .description = i18n::tr(QStringLiteral("miners_list.action_control.unselect"))}));
    struct Action {
        // Serves as translation key and as object name alike.
        const char *key;
        UiIconGlyph icon;
        const char *letter;
        // Whether the text stands beside the icon; the tooltip describes the action in both cases.
        bool labelled;
        ButtonTypeEnum type;
        std::function<void()> run;
    };
    // The wide window labels the first group from 200 u2, while the commands button below has its
    // text from 180 already. Between the two, the first group shows icons and the main action
    // stays readable.
    std::vector<Action> first;
    if (_actionsShape.selectAll)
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
    // Copies the handler out of the action, so the buttons do not depend on the local vectors that
    // end with this function.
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
    // Reset before the condition: otherwise follow() would keep using the button of the former tab
    // when cloning is no longer offered.
    _clone = nullptr;
    if (_actionsShape.clone) {
        auto *clone =
            appButton({.label = i18n::tr(QStringLiteral("miners_list.action_control.clone")),
                       .icon = MinersListIcons::clone,
                       .type = ButtonTypeEnum::primary,
                       .mode = ButtonModeEnum::backgroundedText,
                       .size = ButtonSizeEnum::small,
                       .onPressed = [guard] {
                           // The coroutine takes the pointer as a parameter instead of capturing
                           // it. Parameters are copied into the coroutine's frame, whereas
                           // captures would live in the temporary lambda, which is gone after the
                           // first suspension.
                           if (guard)
                               runViewTask("Settings clone",
                                           [](QPointer<MinerListController> list) -> QCoro::Task<void> {
                                               co_await clone_settings_action::cloneMiners(*list);
                                           }(guard));
                       }});
        clone->setObjectName(QStringLiteral("miners_list.action_control.clone"));
        line->addWidget(clone);
        _clone = clone;
    }
    std::vector<Action> second;
    // Labelled at each width, unlike its neighbours, and present only while the selection holds a
    // device to unlock.
    if (_actionsShape.unlock)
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
    // A plain QWidget paints its palette's window colour only with this set; without it the tint
    // below would not show.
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
    // The input works on the controller held by the list's panel controller, not on one of its
    // own, so a field rebuilt after a width change is attached to the same controller.
    auto *input =
        new UiInput({.controller = &_list.controlPanelController().searchInputController(),
                     .prefix = prefix,
                     .placeholder = i18n::tr(QStringLiteral("miners_list.search_control.search_placeholder")),
                     // 6 u2 high in all: a slim field without room for a message under it.
                     .verticalPadding = t.size().u1(),
                     .hideErrorText = true});
    input->setObjectName(QStringLiteral("miners_list.search_control.search_placeholder"));
    // Shorter in a narrow window, so that the panel with the field open fits the list.
    input->setFixedSize(int((_viewShape.narrow ? 48 : 72) * u2), int(6 * u2));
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
    const double u2 = theme()->size().u2();
    const QPointer<MinerListController> guard(&_list);
    const bool overview = _viewShape.overview;
    // The entries hold bare pointers to widgets of the former tab. They must go before the new
    // ones are added, or follow() would apply states to controls that are no longer shown.
    _stateful.clear();

    QWidget *holder = row(int(u2));
    holder->setObjectName(QStringLiteral("miner_list_view"));
    holder->setFixedHeight(int(6 * u2));
    QHBoxLayout *line = lineOf(holder);
    if (_viewShape.search) {
        // The search panel covers the first part of the view controls while it is open.
        line->addWidget(buildSearch());
    } else {
        // Asked only while the search is closed, because the open search field takes the place of
        // this button and of the toggles.
        if (_viewShape.showActions) {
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
        const auto toggles = [this](const std::vector<Toggle> &entries, bool withAlt) {
            // The digit in the hot key hint is the position in the group, so the order of the
            // values decides it: the second view type shows 2 with Ctrl, the second mode shows 2
            // with Ctrl and Alt.
            auto *group = row(0);
            for (int i = 0; i < int(entries.size()); ++i) {
                const Toggle &entry = entries[i];
                auto *toggle = new ToggleButton(entry.label, entry.selected(), entry.tap);
                toggle->setObjectName(QString::fromLatin1(entry.name));
                new AppHotKeyTooltip(toggle,
                                     {.label = QString::number(i + 1), .withCtrl = true, .withAlt = withAlt});
                lineOf(group)->addWidget(toggle);
                // The chip starts with the current state and is kept here so that a change of mode
                // updates it in place. The cast holds because the entry pairs the function with
                // the ToggleButton made just above.
                _stateful.push_back(
                    {toggle, entry.selected, [](QWidget *widget, const UiTheme &, bool selected) {
                         static_cast<ToggleButton *>(widget)->setSelected(selected);
                     }});
            }
            return group;
        };
        line->addWidget(
            toggles(togglesOf(guard,
                              {MinerListViewTypeEnum::normal, MinerListViewTypeEnum::compact,
                               MinerListViewTypeEnum::overview},
                              trViewType, &MinerListController::viewType, &MinerListController::setViewType),
                    false));
        line->addWidget(UiDivider::vertical(4 * u2));
        // The overview has two modes of its own in place of the three data modes. This is why the
        // view type is part of the shape: entering or leaving the overview needs other chips, not
        // just another selection.
        const std::vector<Toggle> modes =
            overview
                ? togglesOf(guard,
                            {MinerListOverviewModeEnum::hashrate, MinerListOverviewModeEnum::temperature},
                            trOverviewMode, &MinerListController::overviewMode,
                            &MinerListController::setOverviewMode)
                : togglesOf(guard,
                            {MinerListViewModeEnum::metric, MinerListViewModeEnum::pools,
                             MinerListViewModeEnum::custom},
                            trViewModeShort, &MinerListController::viewMode,
                            &MinerListController::setViewMode);
        line->addWidget(toggles(modes, true));
    }
    // The menus' icons are in the primary colour while what they set is in force.
    struct Menu {
        const char *key;
        UiIconGlyph icon;
        // Tells whether the menu's setting is in force; null for a menu without such a state,
        // whose icon then keeps its colour.
        bool (*active)(const MinerListController &list);
        MinersListMenu menu;
    };
    const Menu menus[] = {
        {"miners_list.view_control.sorting", MinersListIcons::sort,
         [](const MinerListController &list) { return !list.ordering().empty(); }, MinersListMenu::sort},
        {"miners_list.view_control.filtering", MinersListIcons::filter,
         [](const MinerListController &list) { return !list.filters().empty(); }, MinersListMenu::filter},
        {"miners_list.view_control.grouping", MinersListIcons::grouping,
         [](const MinerListController &list) { return !list.grouping().empty(); }, MinersListMenu::grouping},
        {"miners_list.view_control.customization", MinersListIcons::customize, nullptr,
         overview ? MinersListMenu::overviewSize : MinersListMenu::columns},
    };
    for (const Menu &menu : menus) {
        // Sets the last menu apart from the three before it; its value is one of these two,
        // depending on the view.
        if (menu.menu == MinersListMenu::overviewSize || menu.menu == MinersListMenu::columns)
            line->addWidget(UiDivider::vertical(4 * u2));
        // The builder copies the menu entry, because the array it comes from is local to this
        // function.
        auto *button = new UiMenuButton({
            .menuBuilder = MinersListDialogs::menuBuilder(menu.menu, _list, this),
            .builder = [menu](std::function<void()> open) -> QWidget * {
                auto *trigger = UiButton::icon(menu.icon, [](const UiSize &size) { return 4 * size.u2(); });
                trigger->setObjectName(QString::fromLatin1(menu.key));
                trigger->setMode(ButtonModeEnum::text);
                trigger->setToolTip(i18n::tr(QString::fromLatin1(menu.key)));
                trigger->setOnPressed(open);
                return trigger;
            },
            .alignment = PopoverAlignment::topLeft(),
        });
        line->addWidget(button);
        if (menu.active)
            _stateful.push_back(
                {button->trigger(), [guard, active = menu.active] { return guard && active(*guard); },
                 [](QWidget *trigger, const UiTheme &theme, bool active) {
                     static_cast<UiButton *>(trigger)->setOverrideForeground(
                         active ? std::optional(theme.colorScheme().accent().main) : std::nullopt);
                 }});
    }
    line->addWidget(UiDivider::vertical(4 * u2));
    auto *top = UiButton::icon(MinersListIcons::goTop, [](const UiSize &size) { return 4 * size.u2(); });
    top->setObjectName(QStringLiteral("miners_list.view_control.go_to_top"));
    top->setMode(ButtonModeEnum::text);
    // Kept as well: the scrolling asks for the panel only when it crosses the threshold.
    _stateful.push_back({top,
                         [this] {
                             // This getter also stores its answer, which the scroll handler in the
                             // constructor compares with the next offsets; the threshold of 10
                             // must be the same in both places. The offset is read only when the
                             // scroll controller has clients.
                             _topEnabled = _list.scrollController().hasClients() &&
                                           _list.scrollController().offset() > 10;
                             return _topEnabled;
                         },
                         [](QWidget *top, const UiTheme &, bool enabled) { top->setEnabled(enabled); }});
    top->setOnPressed([guard] {
        if (guard)
            guard->scrollToTop();
    });
    line->addWidget(
        withKey(top, {.label = QStringLiteral("Home"),
                      .description = i18n::tr(QStringLiteral("miners_list.view_control.go_to_top"))}));
    return holder;
}
