/*
 * Shows the network groups as a list with a header and action bars, or an empty page with import
 * and create links when there are none. The screen owns the list controller and publishes it for
 * the app's dialogs until it is destroyed. Widgets are built when the first theme arrives; later
 * themes replace the bars and the empty page but keep the list. Controller changes and window
 * resizes both end in followWidth(), which updates the bars' layout and counts.
 */
#include "screens/network_groups_screen/network_groups_screen.h"

#include "app_infrastructure/localization/translator.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/miners_list_screen_args.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_action_bar.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/scroll_actions.h"
#include "screens/network_groups_screen/app_network_groups_environment.h"
#include "screens/network_groups_screen/dialogs/groups_commands_dialog/groups_commands_dialog.h"
#include "screens/network_groups_screen/widgets/network_group_list_view.h"
#include "screens/network_groups_screen/widgets/network_groups_action_bar.h"
#include "screens/network_groups_screen/widgets/network_groups_screen_header.h"
#include "services/settings_service/settings_service.h"
#include "ui_components/icon/ui_icon.h"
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
    // The width of the whole window counts, not that of the widget. With a u2 of 4, 180 units are
    // 720 pixels: a window of 719 is narrower, one of 720 is not.
    const QWidget *window = widget->window();
    return window->width() < units * theme.size().u2();
}

} // namespace

// Only the empty column is set up here, because the widgets inside it need a theme; build() adds
// them.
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
    // An unset option counts as off, and front() below needs the check for an empty model.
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
    // The subscriptions go first, so disposing of the controller cannot call back into the header
    // of a screen being destroyed.
    _subscriptions.clear();
    // Cleared only if it still points to this controller; another screen may have registered its
    // own since.
    if (AppDialogs::networkGroupListController() == _controller.get())
        AppDialogs::networkGroupListController() = nullptr;
    _controller->dispose();
}

// The first theme builds the screen and later ones refresh it. Without a theme nothing happens,
// since the steps below dereference it.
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
    buildBars();
    // The empty page keeps the colours and texts it was made with: it is made again.
    QWidget *empty = _body->widget(1);
    // Inserting before the current page shifts its index, and removing a page can change which one
    // is current, so the index is saved here and restored at the end. If the empty page was shown,
    // index 1 then shows its replacement.
    const int shown = _body->currentIndex();
    _body->insertWidget(1, emptyScreen());
    _body->removeWidget(empty);
    empty->hide();
    // removeWidget only takes the page out of the stack, so it has to be hidden and deleted
    // separately.
    empty->deleteLater();
    _body->setCurrentIndex(shown);
}

// A resize can come before the first theme, when there are no bars to adjust yet.
void NetworkGroupsScreen::resizeEvent(QResizeEvent *event)
{
    UiThemedWidget::resizeEvent(event);
    if (_body && hasTheme())
        followWidth();
}

// Runs once. The list must exist before bindKeys() takes its scroll bar, and the bars before the
// subscriptions, whose callbacks use _header.
void NetworkGroupsScreen::build()
{
    _body = new QStackedWidget;
    _list = new NetworkGroupListView(theme(), *_controller);
    // The list has index 0 and the empty page index 1; modelChanged() and themeChanged() rely on
    // these numbers.
    _body->addWidget(_list);
    _body->addWidget(emptyScreen());
    _barHolder = new QWidget;
    auto *holder = new QVBoxLayout(_barHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    _actionBar = new AppActionBar(_barHolder, _body);
    _column->addWidget(_body, 1);
    buildBars();
    bindKeys();

    // The callbacks reach the header through `this` at each call, so after a theme change they
    // update the new one and not the one being deleted.
    _subscriptions.push_back(_controller->summarySubject().listen(
        [this](const std::optional<DevicesSummary> &summary) { _header->showTotals(summary); }));
    _subscriptions.push_back(_controller->updateDurationSubject().listen(
        [this](std::chrono::seconds interval) { _header->showInterval(interval); }));
    connect(_controller.get(), &AppChangeNotifier::changed, this, &NetworkGroupsScreen::modelChanged);
    // Brings the widgets in line with the groups the controller already has, without waiting for
    // its first signal.
    modelChanged();
}

// Makes a new header and action bar, on the first build and on each later theme. A null _header
// marks the first time; otherwise the new widgets take the layout places of the old ones.
void NetworkGroupsScreen::buildBars()
{
    auto *header = new NetworkGroupsScreenHeader(*_controller, theme());
    auto *bar = new NetworkGroupsActionBar(*_controller, theme());
    if (_header) {
        _column->replaceWidget(_header, header);
        _barHolder->layout()->replaceWidget(_bar, bar);
        // Deleted later: the theme change that got here may still be on its way to them.
        for (QWidget *old : {static_cast<QWidget *>(_header), static_cast<QWidget *>(_bar)}) {
            // Hidden at once, because the old bars stay children of the screen until the deferred
            // deletion.
            old->hide();
            old->deleteLater();
        }
    } else {
        _column->insertWidget(0, header);
        _barHolder->layout()->addWidget(bar);
    }
    // The members must point to the new bars before followWidth() writes to them.
    _header = header;
    _bar = bar;
    followWidth();
}

// Passes two width steps and the current counts to the bars. With a u2 of 4 the steps lie at 720
// and 800 pixels, so a window of 760 is wide but not wider. It must also run when the selection
// changes, not just on a resize.
void NetworkGroupsScreen::followWidth()
{
    const UiTheme &t = *theme();
    const bool wide = !narrowerThan(this, t, 180);
    _header->setNarrow(!wide);
    _bar->setState({.selected = int(_controller->selectedGroups().size()),
                    .count = int(_controller->model().size()),
                    .wide = wide,
                    .wider = !narrowerThan(this, t, 200)});
}

void NetworkGroupsScreen::modelChanged()
{
    const auto &groups = _controller->model();
    std::vector<NetworkGroupController *> items;
    for (const auto &group : groups)
        items.push_back(group.get());
    // Compares the controllers by address and order. A change that leaves the groups themselves
    // alone, such as a new selection, does not hand the list its groups again.
    if (items != _list->items())
        _list->setGroups(groups);
    _header->setHasGroups(!groups.empty());
    _body->setCurrentIndex(groups.empty() ? 1 : 0);
    followWidth();
    _actionBar->setOpened(_controller->hasSelectedGroup());
}

// Called once from build(): the shortcuts belong to the screen and the list view is kept across
// themes, so they need no rebinding.
void NetworkGroupsScreen::bindKeys()
{
    NetworkGroupListController *list = _controller.get();
    const auto bind = [this](QKeySequence keys, std::function<void()> run) {
        auto *shortcut = new QShortcut(keys, this);
        // The keys work only while the focus is on the screen or a widget inside it, so they do
        // not fire from other windows.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Holding a key down repeats its action, which keeps the list scrolling.
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, std::move(run));
    };
    bind(QKeySequence(Qt::Key_Escape), [list] { list->changeAllRangesSelectionStates(false); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_A), [list] { list->changeAllRangesSelectionStates(true); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_R), [list] { list->refreshSelected(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_S), [list] { list->stopRefreshingSelected(); });
    // The returned task is dropped. A QCoro coroutine starts at once and runs on without its Task
    // object.
    bind(QKeySequence(Qt::CTRL | Qt::Key_P),
         [list] { showGroupsCommandsDialog(*list, RigdeckApp::rootNavigator()); });
    // Each scroll key has its own action, parented to the screen so that it lives as long as the
    // shortcut using it.
    for (const ScrollKey &scroll : scrollKeys) {
        auto *action = new ScrollAction(scroll.kind, _list->verticalScrollBar(), theme());
        action->setParent(this);
        bind(QKeySequence(scroll.key), [action, direction = scroll.direction] { action->invoke(direction); });
    }
}

// Makes the page shown when there are no groups. Colours, sizes and texts are fixed at creation,
// so themeChanged() calls this again for each new theme.
QWidget *NetworkGroupsScreen::emptyScreen()
{
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    // The import handler checks this guarded pointer at the press, as the button does not keep the
    // controller alive.
    const QPointer<NetworkGroupListController> list(_controller.get());
    auto *page = new QWidget;
    // The page takes the window's first focus, so the screen's keys work and no link of it
    // shows a focus ring before a key moves there.
    page->setFocusPolicy(Qt::TabFocus);
    auto *outer = new QVBoxLayout(page);
    // Equal stretches here and after the box centre it vertically; the ones around the subtitle
    // line do the same horizontally.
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
    // The height set below is rounded to the nearest pixel: at a scale of 1.25, 18 becomes 22.5
    // and then 23, where a plain cast to int would give 22.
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
    auto *add = newGroupButton(*_controller);
    add->setObjectName(QStringLiteral("network_groups.empty_new"));
    column->addWidget(add, 0, Qt::AlignHCenter);
    outer->addWidget(box, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return page;
}
