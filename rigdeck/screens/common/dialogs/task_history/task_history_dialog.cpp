#include "screens/common/dialogs/task_history/task_history_dialog.h"

#include "app_infrastructure/localization/language_follower.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/app_screen/app_screen_end_drawer.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/task_history/task_history_dialog_controller.h"
#include "screens/common/dialogs/task_history/task_history_item.h"
#include "screens/common/dialogs/task_history/task_history_item_controller.h"
#include "screens/common/settings/settings_sections.h"
#include "theme/ui_theme.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"
#include "util/next_turn.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <algorithm>

namespace {

QWidget *emptyView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("task-history-empty"));
    auto *column = new QVBoxLayout(view);
    column->addStretch(1);
    auto *icon = new UiIcon(AppIcons::operations, [](const UiSize &size) { return 10 * size.u2(); });
    column->addWidget(icon, 0, Qt::AlignHCenter);
    for (const char *key : {"operations_dialog.empty.title", "operations_dialog.empty.message"}) {
        auto *text = i18n::bind(new UiText, &UiText::setText, QString::fromLatin1(key));
        text->setTextAlign(Qt::AlignHCenter);
        text->wrapInWidthGiven();
        column->addWidget(text);
    }
    column->addStretch(1);
    return view;
}

// The list's natural size would measure every entry at another width than the one the list is
// laid out at, and entries keep their heights for one width only: each measure would lay out
// every entry again. The scroll area gives the list its width anyway.
class ListHost : public QWidget {
public:
    QSize sizeHint() const override { return minimumSizeHint(); }
};

} // namespace

TaskHistoryDialog::TaskHistoryDialog(TaskHistoryDialogController &controller, QWidget *parent)
    : UiThemedWidget(parent), _controller(controller)
{
    setObjectName(QStringLiteral("task-history"));
    auto *icon = new UiIcon(AppIcons::operations, [](const UiSize &size) { return 4 * size.u2(); });
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = i18n::bind(new UiText, &UiText::setText, QStringLiteral("operations_dialog.title"));
    title->setStyleSelector([](const UiTextStyles &styles) { return styles.bold14(); });
    titles->addWidget(title);
    auto *subtitle = i18n::bind(new UiText, &UiText::setText, QStringLiteral("operations_dialog.subtitle"));
    subtitle->setStyleSelector([](const UiTextStyles &styles) { return styles.medium12(); });
    titles->addWidget(subtitle);
    _total = new UiTag;
    _total->setObjectName(QStringLiteral("total"));
    _total->setType(TagTypeEnum::primary);
    _total->setSize(TagSizeEnum::small);
    _total->setTagTheme(TagThemeEnum::plain);
    auto *close = UiButton::icon(AppIcons::close, [](const UiSize &size) { return 4 * size.u2(); });
    close->setMode(ButtonModeEnum::text);
    i18n::bind(close, &QWidget::setToolTip, QStringLiteral("common.close"));
    close->setOnPressed([this] { AppScreenEndDrawer::closeAround(this); });
    auto *top = new QHBoxLayout;
    top->setContentsMargins(16, 12, 12, 12);
    top->addWidget(icon);
    top->addLayout(titles, 1);
    top->addWidget(_total);
    top->addWidget(close);

    _selector = new UiMenuButton(
        {.menuBuilder = [this](const PopoverMenuContentBuilderParams &params) -> QWidget * {
             std::vector<settings_sections::MenuEntry> entries{
                 {.text = i18n::tr(QStringLiteral("operations_dialog.all_tasks")),
                  .choose = [this] { _controller.setFilter(std::nullopt); }}};
             for (const Farm &farm : _controller.menuFarms())
                 entries.push_back({.text = farm.name(),
                                    .choose = [this, farm] { _controller.setFilter(farm); },
                                    .icon = AppIcons::group});
             return settings_sections::menu(entries, params);
         },
         .builder =
             [this](std::function<void()> open) {
                 _selectorField = new UiButton;
                 _selectorField->setObjectName(QStringLiteral("group-selector"));
                 _selectorField->setMode(ButtonModeEnum::plain);
                 _selectorField->setType(ButtonTypeEnum::info);
                 _selectorField->setSuffix(
                     new UiIcon(AppIcons::chevronDown, [](const UiSize &size) { return 3 * size.u2(); }));
                 _selectorField->setOnPressed(std::move(open));
                 return _selectorField;
             },
         .focusMenuOnOpen = true});
    _clear = UiButton::icon(AppIcons::remove, [](const UiSize &size) { return 4 * size.u2(); });
    _clear->setObjectName(QStringLiteral("clear"));
    _clear->setMode(ButtonModeEnum::text);
    i18n::bind(_clear, &QWidget::setToolTip, QStringLiteral("operations_dialog.tooltips.clear"));
    _clear->setOnPressedAsync([this] { return _controller.clearHistory(); });
    auto *second = new QHBoxLayout;
    second->setContentsMargins(16, 8, 12, 8);
    second->addWidget(_selector, 1);
    second->addWidget(_clear);

    auto *listHost = new ListHost;
    _list = new QVBoxLayout(listHost);
    _list->setSpacing(8);
    _list->addStretch(1);
    // The list grows to hold new entries before it lays them out; laid out first in the height it
    // had, it would squeeze every entry, and the scroll area would then lay them all out again.
    _list->setSizeConstraint(QLayout::SetMinimumSize);
    _scroll = new QScrollArea;
    _scroll->setWidget(listHost);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wheel scrolls it and Tab reaches the entries' controls; a stop of its own would show nothing.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->verticalScrollBar()->installEventFilter(this);
    // The drawer's surface shows through.
    _scroll->viewport()->setAutoFillBackground(false);
    listHost->setAutoFillBackground(false);
    _pages = new QStackedWidget;
    _pages->addWidget(_scroll);
    _pages->addWidget(emptyView());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(top);
    column->addWidget(UiDivider::horizontal(0));
    column->addLayout(second);
    column->addWidget(UiDivider::horizontal(0));
    column->addWidget(_pages, 1);

    _history = _controller.historySubject().listen([this](const TaskHistoryItems &shown) {
        // The history is published again at every task's end with the same entries in the same
        // order; tasks that end together would each pass over the whole list in one stretch.
        // Their entries are read on the next turn instead, in one pass for all of them.
        if (std::ranges::equal(shown, _shownKeys, {}, [](const auto &entry) { return entry.get(); }))
            continueLater();
        else
            rebuild();
    });
    rebuild();
    connect(qApp, &QApplication::focusChanged, this, &TaskHistoryDialog::followKeyboard);
}

TaskHistoryDialog::~TaskHistoryDialog() = default;

void TaskHistoryDialog::followKeyboard(QWidget *from, QWidget *to)
{
    // The control that had the keyboard went with its entry, or hid when its task ended, and the
    // keyboard, left with none, came to a place that holds no control: the drawer, or a
    // container of the entries (where the window's keeper gives it back). A control in that
    // place takes it, where Tab goes on.
    if (!from && to && _keyboardPlace && !entryOf(to) && (to->isAncestorOf(this) || isAncestorOf(to))) {
        giveKeyboardBack(*_keyboardPlace);
        return;
    }
    if (to && isAncestorOf(to)) {
        _keyboardPlace.reset();
        if (TaskHistoryItem *entry = entryOf(to)) {
            const auto shown = items();
            const auto at = static_cast<size_t>(std::ranges::find(shown, entry) - shown.begin());
            _keyboardPlace = KeyboardPlace{entry, at, to->objectName()};
        }
    }
}

TaskHistoryItem *TaskHistoryDialog::entryOf(QWidget *widget) const
{
    for (; widget && widget != this; widget = widget->parentWidget())
        if (auto *entry = qobject_cast<TaskHistoryItem *>(widget))
            return entry;
    return nullptr;
}

void TaskHistoryDialog::giveKeyboardBack(const KeyboardPlace &place)
{
    // The entry itself, else the one that took its place in the list: the next, or the previous
    // when it was the last.
    const auto shown = items();
    TaskHistoryItem *entry = place.entry && std::ranges::find(shown, place.entry.data()) != shown.end()
                                 ? place.entry.data()
                             : shown.empty() ? nullptr
                                             : shown[std::min(place.index, shown.size() - 1)];
    QWidget *target = entry ? entry->keyboardStandIn(place.control) : _selectorField;
    target->setFocus(Qt::OtherFocusReason);
}

void TaskHistoryDialog::themeChanged()
{
    UiThemedWidget::themeChanged();
    // The drawer is no dialog: its texts take the theme's colours here.
    if (hasTheme())
        app_dialog::withTextColors(this, *theme());
    keepRoomForTheScrollBar();
    rebuild();
}

bool TaskHistoryDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _scroll->verticalScrollBar() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        keepRoomForTheScrollBar();
    return UiThemedWidget::eventFilter(watched, event);
}

void TaskHistoryDialog::keepRoomForTheScrollBar()
{
    // The entries keep their width and their buttons their place when the scroll bar comes or
    // goes (a click aimed at a button as the bar came would land on its neighbour): the right
    // margin is wide enough to hold the bar, and the bar, when it shows, stands in it.
    QScrollBar *bar = _scroll->verticalScrollBar();
    const int extent = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    const int right = std::max(listMargin, extent);
    _list->setContentsMargins(listMargin, listMargin, bar->isVisibleTo(_scroll) ? right - extent : right,
                              listMargin);
}

void TaskHistoryDialog::rebuild()
{
    // Entries are made once the panel stands where it can read the theme.
    if (!hasTheme())
        return;
    const TaskHistoryItems &shown = _controller.historySubject().value();
    _shownKeys.clear();
    for (const auto &entry : shown)
        _shownKeys.push_back(entry.get());
    // A part shown in an entry lays out at once every layout above it, the list of every entry
    // too: while entries are made, moved and read again the list waits, and is laid out once
    // after them.
    _list->setEnabled(false);
    std::map<const TaskHistoryItemController *, QPointer<TaskHistoryItem>> kept;
    int placed = 0;
    bool behind = false;
    bool reordered = false;
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto *key = shown[i].get();
        QPointer<TaskHistoryItem> item;
        if (const auto found = _items.find(key); found != _items.end() && found->second) {
            item = found->second;
            _items.erase(found);
            // Read now while the reads of this turn last; the next turn gives new ones.
            if (item->isBehind()) {
                // An unfolded entry lays out all its lines anew: it takes a turn of its own.
                const int cost = item->isExpanded() ? readAtOnce : 1;
                if (_readsLeft >= cost) {
                    item->refresh();
                    _readsLeft -= cost;
                }
                behind = true;
            }
        } else if (i < _madeLimit) {
            item = new TaskHistoryItem(shown[i], _list->parentWidget());
            // Stacked under the entry above it, so that the newest entries, where running tasks
            // tick, are the last of the list's children: every repaint of a part of an entry
            // looks at the entries stacked over it, and so passes over few of a long history.
            if (placed > 0)
                item->stackUnder(_list->itemAt(placed - 1)->widget());
            reordered = true;
        } else {
            continue; // made on a later turn of the loop
        }
        // Moved only when out of place: a move takes the entry out of the list and back.
        if (_list->itemAt(placed)->widget() != item) {
            _list->insertWidget(placed, item);
            reordered = true;
        }
        // Now, while the list waits, rather than by the list one entry at a time later.
        item->show();
        ++placed;
        kept.emplace(key, item);
    }
    // A list that waits is not told of a child going: each entry leaves it before it goes.
    for (auto &[key, item] : _items) {
        _list->removeWidget(item);
        delete item.data();
    }
    _items = std::move(kept);
    if (reordered)
        orderTabStops();
    _list->setEnabled(true);
    _pages->setCurrentIndex(shown.empty() ? 1 : 0);
    refreshHeader();
    if (shown.size() > _items.size() || behind)
        continueLater();
}

void TaskHistoryDialog::orderTabStops()
{
    // An entry's controls join the Tab order when it is made, after those of older entries,
    // though newer entries stand above them: Tab goes down the list as it is drawn.
    QWidget *previous = _clear;
    for (TaskHistoryItem *item : items())
        for (QWidget *stop : item->tabStops())
            QWidget::setTabOrder(std::exchange(previous, stop), stop);
}

void TaskHistoryDialog::continueLater()
{
    if (_continuing)
        return;
    _continuing = true;
    // After the paint and the input that wait: a posted call would run in one stretch with the
    // batch that posted it, and batch after batch would keep the window from drawing.
    runOnNextTurn([self = QPointer(this)] {
        if (!self)
            return;
        self->_continuing = false;
        self->_madeLimit = self->_items.size() + madeAtOnce;
        self->_readsLeft = readAtOnce;
        self->rebuild();
    });
}

void TaskHistoryDialog::refreshHeader()
{
    const int total = static_cast<int>(_controller.model().size());
    _total->setLabel(Translator::instance().plural(QStringLiteral("operations_dialog.total"), total));
    _clear->setEnabled(total > 0);
    const auto &selected = _controller.selectedFarm();
    _selectorText = selected ? selected->name() : i18n::tr(QStringLiteral("operations_dialog.all_tasks"));
    _selectorField->setLabel(_selectorText);
}

std::vector<TaskHistoryItem *> TaskHistoryDialog::items() const
{
    std::vector<TaskHistoryItem *> items;
    for (int i = 0; i < _list->count(); ++i)
        if (auto *item = qobject_cast<TaskHistoryItem *>(_list->itemAt(i)->widget()))
            items.push_back(item);
    return items;
}

bool TaskHistoryDialog::isEmptyShown() const
{
    return _pages->currentIndex() == 1;
}

TaskHistoryPanelLink::TaskHistoryPanelLink()
    : _controller(std::make_unique<TaskHistoryDialogController>()) { }

TaskHistoryPanelLink::~TaskHistoryPanelLink() = default;

StreamSubject<UiStatus> &TaskHistoryPanelLink::statusSubject()
{
    return _controller->statusSubject();
}

void TaskHistoryPanelLink::setViewed()
{
    _controller->setViewed();
}

QWidget *TaskHistoryPanelLink::createPanel()
{
    return new TaskHistoryDialog(*_controller);
}
