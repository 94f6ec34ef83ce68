/*
 * Shows the device list as a page: a header above an area that holds the list, or a placeholder
 * when no row passes, with the control panel floating over its lower edge. The constructor only
 * makes the controller; the widgets are built at the first theme, since sizes and colours are read
 * from it. After that, changes of the list or of the running task lead to refreshBody, which picks
 * the visible page, moves the keyboard focus along with it and has the panel placed again. The
 * shortcuts sit on the screen itself, so they keep working while the list is hidden.
 */
#include "screens/miners_list_screen/miners_list_screen.h"

#include "app_infrastructure/localization/translator.h"
#include "effects/ui_shadow_painter.h"
#include "exceptions/app_exception.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/miners_list_screen_args.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_error_widget.h"
#include "screens/common/widgets/app_loader.h"
#include "screens/common/widgets/scroll_actions.h"
#include "screens/miners_list_screen/app_miners_list_environment.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/control_panel_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/widgets/miner_list.h"
#include "screens/miners_list_screen/widgets/miner_list_control_panel.h"
#include "screens/miners_list_screen/widgets/miner_list_screen_header.h"
#include "screens/miners_list_screen/widgets/miner_list_view_header.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_service/miners_service.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSequentialAnimationGroup>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The kind of the placeholder now built, kept as an int in _emptyKind. The value -1 matches none
// of these and so forces the next empty refresh to build a page.
enum EmptyKind { scanning, filtered, noDevices };

// The list area: its background is the palette's overlay colour.
class ListArea : public UiThemedWidget {
public:
    using UiThemedWidget::UiThemedWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (hasTheme())
            QPainter(this).fillRect(rect(), theme()->colorScheme().bg().overlayColor());
    }
};

} // namespace

// Makes the controller but no list widgets. Arguments of another type fall back to default ones,
// and whenever the group is null the error widget becomes the whole page.
MinersListScreen::MinersListScreen(const QVariant &arguments, QWidget *parent) : UiThemedWidget(parent)
{
    setObjectName(QStringLiteral("miners_list_screen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto args = arguments.canConvert<MinersListScreenArgs>() ? arguments.value<MinersListScreenArgs>()
                                                                   : MinersListScreenArgs{};
    if (!args.group) {
        layout->addWidget(new AppErrorWidget(
            std::make_exception_ptr(AppException(QStringLiteral("Unknown Miner list arguments")))));
        // With no controller, themeChanged returns early and build never runs, so the error widget
        // stays alone in the layout.
        return;
    }
    _listController = std::make_unique<MinerListController>(args.group, args.group->list(),
                                                            std::make_shared<AppMinersListEnvironment>(this));
}

MinersListScreen::~MinersListScreen()
{
    // The subscriptions go before the widgets, because the task listener calls refreshBody, which
    // works on the stack deleted below.
    _binding = {};
    _task = {};
    // The views go first: none may outlive the controller whose rows it paints.
    delete _area;
    // Deleting the area has already taken its children along: the view header, the stack with its
    // pages and the panel. The header sits beside the area in the outer layout, so it needs its
    // own delete.
    delete _header;
    if (_listController)
        _listController->dispose();
}

// The first theme builds the page; each later one only renews the placeholder, and only if the
// list is empty at that moment.
void MinersListScreen::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme() || !_listController)
        return;
    if (!_area) {
        build();
        return;
    }
    // The empty page keeps the colours and texts it was made with: it is made again.
    _emptyKind = -1;
    refreshBody();
}

// Runs once, from themeChanged, when both a theme and a controller exist. The cast of the layout
// holds because the constructor installed a QVBoxLayout.
void MinersListScreen::build()
{
    MinerListController &list = *_listController;
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    _header = new MinerListScreenHeader(list);
    layout->addWidget(_header);
    _area = new ListArea;
    auto *column = new QVBoxLayout(_area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _viewHeader = new MinerListViewHeader(list);
    column->addWidget(_viewHeader);
    _stack = new QStackedWidget;
    _list = new MinerList(list);
    _stack->addWidget(_list);
    column->addWidget(_stack, 1);
    layout->addWidget(_area, 1);
    _panel = new MinerListControlPanel(list, _area);
    // It floats outside any layout: placed again whenever its content asks for another size.
    _panel->installEventFilter(this);
    // The panel and the view header and stack are siblings in the area, so the panel has to be on
    // top of them to be seen and clicked.
    _panel->raise();
    connect(&list, &AppChangeNotifier::changed, this, &MinersListScreen::refreshBody);
    // The task stream belongs to the miners service, so the listener is made inside the binding
    // callback; assigning _task lets go of the previous one.
    _binding = list.followBinding([this, &list] {
        if (list.hasMinersService())
            _task = list.minersService().currentTaskStream().listen([this](const auto &) { refreshBody(); });
    });
    bindKeys();
    // Nothing has chosen a page yet: this first call does so for the state the list already has,
    // without waiting for a change.
    refreshBody();
}

void MinersListScreen::resizeEvent(QResizeEvent *event)
{
    UiThemedWidget::resizeEvent(event);
    // No layout moves the panel, so a new window size has to place it by hand.
    placePanel();
}

// Only watches the panel's layout requests; the event is passed on, so the panel still lays out
// its own content.
bool MinersListScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _panel && event->type() == QEvent::LayoutRequest)
        placePanel();
    return UiThemedWidget::eventFilter(watched, event);
}

void MinersListScreen::placePanel()
{
    if (!_panel || !hasTheme())
        return;
    // The panel's box is centred, its bottom 5 u2 above the bottom of the list area, and kept u2
    // from the area's sides; its shadow may run past the area's edges.
    const UiTheme &t = *theme();
    // The panel widget includes its shadow, so the margins are added where the visible box is
    // meant to line up.
    const QMargins shadow = UiShadowPainter::extent(t.shadow().panel).toMargins();
    const int side = int(t.size().u2());
    // With u2 at 8, a shadow of 20 on each side and an area 1000 wide, the widget may be 1000 - 16
    // + 40 = 1024 wide, which leaves the visible box 984, or 8 from either side.
    const QSize size = _panel->sizeHint().boundedTo(_area->size() - QSize(2 * side, 0) +
                                                    QSize(shadow.left() + shadow.right(), 0));
    const int bottom = int(5 * t.size().u2());
    // At that full width x is (1000 - 1024) / 2 = -12, and the box starts at -12 + 20 = 8. For an
    // area 700 high and a widget 100 high, y is 700 - 40 - 100 + 20 = 580: the widget ends at 680
    // and the box at 660, 40 above the bottom.
    _panel->setGeometry((_area->width() - size.width()) / 2,
                        _area->height() - bottom - size.height() + shadow.bottom(), size.width(),
                        size.height());
    _panel->raise();
}

// Chooses between the list and a placeholder. It may be called at any time and as often as needed:
// before the build or after the controller is disposed it does nothing.
void MinersListScreen::refreshBody()
{
    if (!_stack || !_listController || _listController->isDisposed())
        return;
    MinerListController &list = *_listController;
    if (!list.filteredOrdered().empty()) {
        _stack->setCurrentWidget(_list);
        // The focus returns to the list only if the screen still holds it; a user who has moved to
        // another control keeps that one. The remembered widget is forgotten either way.
        if (_keysOfList && hasFocus())
            _keysOfList->setFocus(Qt::OtherFocusReason);
        _keysOfList = nullptr;
        if (_empty) {
            _stack->removeWidget(_empty);
            _empty->deleteLater();
            _emptyKind = -1;
        }
    } else {
        const auto task = list.hasMinersService() ? list.minersService().currentTask() : nullptr;
        // A running discovery wins over the rest, so the loader shows even if filters hide known
        // devices. Otherwise 12 devices with none passing give the filtered page, and an empty
        // model gives the one without devices.
        const int kind = std::dynamic_pointer_cast<DiscoverTask>(task) ? scanning
                         : !list.model().empty()                       ? filtered
                                                                       : noDevices;
        // A page of the same kind is kept, as rebuilding it on each change would start its fade
        // again and drop the focus of its button.
        if (kind != _emptyKind) {
            if (_empty) {
                _stack->removeWidget(_empty);
                _empty->deleteLater();
            }
            // Set before the call, because buildEmpty reads the kind from this field.
            _emptyKind = kind;
            _empty = buildEmpty();
            _stack->addWidget(_empty);
            // Measured in the themed tree, at the block's width: the subtitle wraps.
            if (auto *subtitle = _empty->findChild<UiText *>(QStringLiteral("miners_list.empty_subtitle")))
                subtitle->setFixedHeight(subtitle->heightForWidth(int(70 * theme()->size().u2())));
        }
        // Hidden, the list would hand its keys on to the window's next control (the header's Back,
        // where Enter leaves the list): they wait on the screen, whose keys still work, until the
        // list shows again.
        if (QWidget *focused = QApplication::focusWidget(); focused && _list->isAncestorOf(focused)) {
            // Remembered before the focus moves. A repeated call finds the focus on the screen,
            // not inside the list, so the first remembered widget stays.
            _keysOfList = focused;
            setFocus(Qt::OtherFocusReason);
        }
        _stack->setCurrentWidget(_empty);
    }
    // Put off to the next turn of the event loop, so that layout work already pending can settle
    // first; the screen as context cancels the call if it is destroyed before then.
    QTimer::singleShot(0, this, &MinersListScreen::placePanel);
}

// Builds the page for _emptyKind and leaves adding it to the stack to refreshBody. The loader
// returns early; the two text pages share one block and differ in icon, texts and button action.
QWidget *MinersListScreen::buildEmpty()
{
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addStretch(1);
    if (_emptyKind == scanning) {
        page->setObjectName(QStringLiteral("miners_list.loader"));
        outer->addWidget(new AppLoader, 0, Qt::AlignCenter);
        outer->addStretch(1);
        return page;
    }
    const bool filteredOut = _emptyKind == filtered;
    page->setObjectName(filteredOut ? QStringLiteral("miners_list.empty_filters")
                                    : QStringLiteral("miners_list.empty"));
    auto *box = new QWidget;
    // refreshBody measures the subtitle's height at this same width, so the two values must change
    // together.
    box->setFixedWidth(int(70 * u2));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(2 * u2));
    auto *icon = new UiIcon(filteredOut ? MinersListIcons::nothingFound : MinersListIcons::noDevices,
                            [](const UiSize &size) { return 10 * size.u2(); });
    icon->setColor(t.colorScheme().text().secondary());
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = new UiText(i18n::tr(filteredOut ? QStringLiteral("miners_list.empty_filters_title")
                                                  : QStringLiteral("miners_list.empty_title")));
    title->setStyle(t.textStyles().bold14());
    title->setTextAlign(Qt::AlignHCenter);
    title->setColor(t.colorScheme().text().primary());
    column->addWidget(title);
    auto *subtitle = new UiText(i18n::tr(filteredOut ? QStringLiteral("miners_list.empty_filters_subtitle")
                                                     : QStringLiteral("miners_list.empty_subtitle")));
    subtitle->setTextAlign(Qt::AlignHCenter);
    subtitle->setObjectName(QStringLiteral("miners_list.empty_subtitle"));
    subtitle->setColor(t.colorScheme().text().secondary());
    column->addWidget(subtitle);
    // The click handler holds a guarded pointer, which turns null if the controller goes before
    // the button.
    const QPointer<MinerListController> list(_listController.get());
    const QString key =
        filteredOut ? QStringLiteral("miners_list.remove_filters") : QStringLiteral("miners_list.scan_again");
    auto *button = appButton({.label = i18n::tr(key),
                              .type = ButtonTypeEnum::primary,
                              .mode = ButtonModeEnum::plain,
                              .size = ButtonSizeEnum::medium,
                              .onPressed = [list, filteredOut] {
                                  // Checked at the press, not when the page is built, since the
                                  // service may have come or gone in between.
                                  if (!list || !list->hasMinersService())
                                      return;
                                  if (filteredOut)
                                      list->modifiersController().clearModifiers();
                                  else
                                      list->refreshMinerList();
                              }});
    button->setObjectName(key);
    column->addWidget(button, 0, Qt::AlignHCenter);
    // Centred by stretches, not by alignment: the subtitle wraps only where the layout asks the
    // block for its height at its width.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(box);
    centred->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch(1);
    // The block fades in over 500 ms after 300 ms.
    auto *fade = new QGraphicsOpacityEffect(box);
    // Needed at once: the start value below is applied only after the 300 ms pause, and until then
    // the block would show in full and then vanish.
    fade->setOpacity(0);
    box->setGraphicsEffect(fade);
    // Owned by the block, so a page replaced in the middle of its fade takes the animation with
    // it.
    auto *sequence = new QSequentialAnimationGroup(box);
    sequence->addPause(300);
    auto *opacity = new QPropertyAnimation(fade, "opacity");
    opacity->setDuration(500);
    opacity->setStartValue(0.0);
    opacity->setEndValue(1.0);
    sequence->addAnimation(opacity);
    sequence->start(QAbstractAnimation::DeleteWhenStopped);
    return page;
}

// Escape undoes one thing per press, in a fixed order: an open search with the list's modifiers,
// else the selection, else the clone source. With a search open and 3 devices selected, the first
// press leaves the selection branch untouched.
void MinersListScreen::deselect()
{
    MinerListController &list = *_listController;
    if (!list.hasMinersService())
        return;
    if (list.controlPanelController().model().isSearchOpened) {
        list.controlPanelController().closeSearch();
        list.modifiersController().resetListModifiers();
    } else if (!list.selected().empty()) {
        list.changeAllMinersSelectionStates(false);
    } else if (list.cloningController().model()) {
        list.cloningController().resetMinerToClone();
    }
}

// Called once, from build; a second call would make the key sequences ambiguous, and Qt then no
// longer emits activated for them.
void MinersListScreen::bindKeys()
{
    MinerListController *list = _listController.get();
    const auto bind = [this](QKeySequence keys, bool repeats, std::function<void()> run) {
        auto *shortcut = new QShortcut(keys, this);
        // Works while the focus is on the screen or anything inside it, which is why refreshBody
        // keeps the focus here when the list hides.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(repeats);
        connect(shortcut, &QShortcut::activated, this, [run = std::move(run), this] {
            // One check for all the keys: the actions below use the list and its service without
            // asking again.
            if (_listController && !_listController->isDisposed() && _listController->hasMinersService())
                run();
        });
    };
    bind(QKeySequence(Qt::Key_Escape), true, [this] { deselect(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_A), false, [list] { list->changeAllMinersSelectionStates(true); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_I), false, [list] { list->isolateSelected(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_R), false,
         [list] { runViewTask("Rescan of the selected devices", list->refreshSelectedMinerData()); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_U), false,
         [list] { runViewTask("Unlock of the selected devices", list->unlockSelected()); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_P), false, [list] { list->showCommandsDialog(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_F), false,
         [list] { list->controlPanelController().openSearch(true); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_Escape), false,
         [list] { list->modifiersController().clearModifiers(); });
    const Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    const MinerListViewTypeEnum types[] = {MinerListViewTypeEnum::normal, MinerListViewTypeEnum::compact,
                                           MinerListViewTypeEnum::overview};
    const MinerListViewModeEnum modes[] = {MinerListViewModeEnum::metric, MinerListViewModeEnum::pools,
                                           MinerListViewModeEnum::custom};
    // The three arrays run in step with the digit: Ctrl+2 sets the compact type, and Ctrl+Alt+2
    // sets the pools mode.
    for (int i = 0; i < 3; ++i) {
        bind(QKeySequence(Qt::CTRL | digits[i]), false, [list, type = types[i]] { list->setViewType(type); });
        bind(QKeySequence(Qt::CTRL | Qt::ALT | digits[i]), false, [list, i, mode = modes[i]] {
            // The view type is read at the press, so the same keys change meaning with it: in the
            // overview Ctrl+Alt+1 shows hashrate, Ctrl+Alt+2 temperature, and Ctrl+Alt+3 does
            // nothing, as there is no third choice here.
            if (list->viewType().value() != MinerListViewTypeEnum::overview)
                list->setViewMode(mode);
            else if (i < 2)
                list->setOverviewMode(i == 0 ? MinerListOverviewModeEnum::hashrate
                                             : MinerListOverviewModeEnum::temperature);
        });
    }
    // These repeat while held, so that a key kept down goes on scrolling.
    for (const ScrollKey &scroll : scrollKeys)
        bind(QKeySequence(scroll.key), true, [this, scroll] {
            if (_list)
                _list->scroll(scroll.kind, scroll.direction);
        });
}
