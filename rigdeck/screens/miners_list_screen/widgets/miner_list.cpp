/*
 * Turns the rows of a list controller into one painted list view, and throws that view away for a
 * new one when the theme, view type, view mode, overview mode or overview size changes. Other
 * changes of the controller go through refreshRows, which updates records, columns, group headers
 * and title row in place. The scroll offset belongs to the controller's scroll controller; the
 * scroll bar and that offset drive each other, with _syncing stopping the echo. A view exists only
 * once there is a theme, so the methods that need it return early before then.
 */
#include "screens/miners_list_screen/widgets/miner_list.h"

#include "screens/miners_list_screen/controllers/list_scroll_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/widgets/miner_list_cells.h"
#include "screens/miners_list_screen/widgets/miner_list_rows.h"
#include "screens/miners_list_screen/widgets/miner_list_rows_model.h"
#include "screens/miners_list_screen/widgets/miner_list_tooltip_card.h"
#include "ui_components/input/ui_focus_node.h"
#include "ui_components/menu/ui_menu_button.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// The spacer after a normal row's header: a gap of 2 % of the window's width, then a divider.
class HeaderSpacer : public AppRowCell {
public:
    explicit HeaderSpacer(const QWidget *window, bool compact) : _window(window), _compact(compact) { }

    // Measured from the window's current width: 1500 wide gives 0.02 * 1500 + 1 = 31. In the
    // compact view, or once the window is gone, only the divider's 1 remains.
    double naturalWidth(const UiTheme &) const override
    {
        return (_compact || !_window ? 0 : 0.02 * _window->width()) + 1;
    }
    void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect,
               const AppRowState &) const override
    {
        // The divider hugs the right edge of the cell, so the gap lies between the header and the
        // line.
        const double length = (_compact ? 1 : 5) * theme.size().u2();
        painter.fillRect(QRectF(rect.right() - 1, rect.center().y() - length / 2, 1, length),
                         theme.colorScheme().lines().line1);
    }

private:
    QPointer<const QWidget> _window;
    bool _compact;
};

} // namespace

// Only wires things up: the rows list itself waits for the theme, since its paddings and styles
// are computed from it.
MinerList::MinerList(MinerListController &list, QWidget *parent)
    : UiThemedWidget(parent), _list(list), _column(new QVBoxLayout(this)),
      _card(new MinerListTooltipCard(this))
{
    setObjectName(QStringLiteral("miner-list"));
    _column->setContentsMargins(0, 0, 0, 0);
    // Paired with detach() in the destructor.
    _list.scrollController().attach();
    connect(&_list, &AppChangeNotifier::changed, this, &MinerList::refreshRows);
    // The controller's offset moves the bar. setValue() emits valueChanged at once, and the flag
    // keeps that signal from being sent back as a jump to the rounded value.
    connect(&_list.scrollController(), &ListScrollController::offsetChanged, this, [this](double offset) {
        if (!_rows || _syncing)
            return;
        QScrollBar *bar = _rows->verticalScrollBar();
        _syncing = true;
        bar->setValue(int(std::round(offset)));
        _syncing = false;
    });
    // Changes that arrive before the theme are not lost: themeChanged() builds the view later from
    // the values current at that time.
    const auto rebuild = [this](const auto &) {
        if (hasTheme())
            buildView();
    };
    _subscriptions.push_back(_list.viewType().listen(rebuild));
    _subscriptions.push_back(_list.viewMode().listen(rebuild));
    _subscriptions.push_back(_list.overviewMode().listen(rebuild));
    _subscriptions.push_back(_list.overviewSize().listen(rebuild));
}

MinerList::~MinerList()
{
    // Dropped first, so that no change of view type or mode can start a rebuild while the list is
    // being taken down.
    _subscriptions.clear();
    _list.scrollController().detach();
}

// Paddings, tile style and the theme handed to the rows list are fixed when a view is built, so a
// new theme needs a new view.
void MinerList::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (hasTheme())
        buildView();
}

// Builds the view for the current type and modes. The order matters: read the focus, retire the
// old view, set _type and _fields, make model and view, connect the bar, fill the rows, then
// restore the offset.
void MinerList::buildView()
{
    const UiTheme &t = *theme();
    const double u1 = t.size().u1(), u2 = t.size().u2();
    const MinerListViewTypeEnum type = _list.viewType().value();
    const bool compact = type == MinerListViewTypeEnum::compact;
    const bool overview = type == MinerListViewTypeEnum::overview;
    const auto mode = _list.overviewMode().value();
    const auto size = _list.overviewSize().value();

    RowBuildInfo<MinerController> info;
    MinerListRowsModel::RecordBuildInfo tiles;
    MinerListCellHost *host = this;
    // The builders get a plain reference, but cells outlive the call, so they take shared
    // ownership of their row.
    const auto shared = [](MinerController &row) { return row.shared_from_this(); };
    if (overview) {
        // The style is computed once here and copied into the builder, which is why a change of
        // overview mode or size has to rebuild the view.
        tiles.rowContainerBuilder = [list = &_list,
                                     style = miner_list_rows::overviewTileStyle(t, mode, size)](
                                        const UiTheme &, const std::shared_ptr<Miner> &record, int) {
            return miner_list_rows::overviewContainer(*list, record, style);
        };
        // Nothing on a tile moves: no tile asks to be repainted at every frame.
    } else {
        info.rowContainerBuilder = [shared, compact](const UiTheme &theme, MinerController &row, int) {
            AppRowContainer container = compact ? miner_list_rows::compactContainer(theme, shared(row))
                                                : miner_list_rows::normalContainer(theme, shared(row));
            return container;
        };
        info.headerCellBuilder = [shared, compact, host](const UiTheme &, MinerController &row) {
            return compact ? miner_list_cells::compactHeader(shared(row), host)
                           : miner_list_cells::standardHeader(shared(row), host);
        };
        // Captures this rather than a copy of the columns: _fields is read at each call, so
        // refreshRows() can change the columns without a new view.
        info.valueDescriptionsBuilder = [this, shared, compact](const UiTheme &theme, MinerController &row) {
            return compact ? miner_list_rows::compactDescriptions(theme, shared(row), _fields)
                           : miner_list_rows::normalDescriptions(theme, shared(row), _fields);
        };
        info.footerCellBuilder = [shared, host](const UiTheme &, MinerController &row) {
            return miner_list_cells::footer(shared(row), host);
        };
        // Tells the view which rows need repainting as time passes; the cells compute their fades
        // from the elapsed time.
        info.animating = [](MinerController &row) { return miner_list_cells::isAnimating(*row.miner()); };
    }

    AppRowsListView::Options options;
    options.padding = compact ? QMarginsF(0, 0, 0, 16 * u2) : QMarginsF(3 * u2, 2 * u2, 3 * u2, 16 * u2);
    options.groupHeaderExtent = 7 * u2;
    options.groupHeaderPadding = overview  ? QMarginsF(0, 3 * u2, 0, u2)
                                 : compact ? QMarginsF()
                                           : QMarginsF(0, u1, 0, u1);
    // Tiles are laid out as a grid and have no header cell, so the spacer is given to the two row
    // views alone.
    if (overview)
        options.grid = AppRowsGrid{overviewCellSize(size, t), u2};
    else
        options.headerSpacer = std::make_shared<HeaderSpacer>(window(), compact);

    // The keys of the screen go to the list: a view that had the focus hands it to the next.
    const bool focused = _rows && (_rows->hasFocus() || _rows->isAncestorOf(QApplication::focusWidget()));
    // The focus was read above because retiring hides the old view, and a hidden widget loses the
    // keyboard.
    if (_rows)
        retire(_rows);
    // Set before the model and refreshRows() use them: the description builder reads _fields, and
    // refreshRows() picks its title row by _type.
    _type = type;
    _fields = miner_list_rows::rowFields(_list, type);
    _model = overview ? new MinerListRowsModel(_list, std::move(tiles))
                      : new MinerListRowsModel(_list, std::move(info));
    _rows = new AppRowsListView(theme(), _model, std::move(options));
    _rows->setObjectName(overview  ? QStringLiteral("overview")
                         : compact ? QStringLiteral("compact-list")
                                   : QStringLiteral("standard-list"));
    _column->addWidget(_rows);
    _list.focusNode().attach(_rows);
    // The keyboard given back to the list (a menu closing whose view went) reaches its rows.
    setFocusProxy(_rows);
    if (focused)
        _rows->setFocus();
    QScrollBar *bar = _rows->verticalScrollBar();
    // The user's scrolling goes to the controller. The bar holds whole numbers and the offset a
    // double, so a difference below 1 is mere rounding: offset 120.4 sets the bar to 120, and
    // jumping back to 120 would lose the fraction.
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (_syncing)
            return;
        _syncing = true;
        if (std::abs(_list.scrollController().offset() - value) >= 1)
            _list.scrollController().jumpTo(value);
        _syncing = false;
    });
    // The controller learns how far it may scroll from the bar of the view shown now.
    connect(bar, &QScrollBar::rangeChanged, this,
            [this](int, int maximum) { _list.scrollController().setMaxScrollExtent(maximum); });
    connect(_rows, &AppRowsListView::rowHovered, this, &MinerList::rowHovered);
    _card->hide();
    // Gives the new view its groups before the offset is restored below, because a scroll bar
    // clamps its value to its range.
    refreshRows();
    // The scroll position is the list's: a new view starts where the last one was.
    bar->setValue(int(std::round(_list.scrollController().offset())));
}

// Takes a view out of service in steps: cut its signals, take it out of the layout, empty it, then
// delete it through the event loop.
void MinerList::retire(AppRowsListView *rows)
{
    // Deleted later (an event of its own may have led here), but from now on it neither shows
    // nor holds a row: the rows may go before it does.
    rows->verticalScrollBar()->disconnect(this);
    rows->disconnect(this);
    _column->removeWidget(rows);
    rows->hide();
    rows->setTitleRow(std::nullopt);
    rows->setGroups({});
    // The cast relies on buildView() being the place where views are made, each with a
    // MinerListRowsModel.
    static_cast<MinerListRowsModel *>(rows->model())->setRecords(nullptr);
    rows->deleteLater();
}

// Brings the present view in line with the controller after each of its notifications, touching
// the records only when they differ.
void MinerList::refreshRows()
{
    if (!_rows || !hasTheme())
        return;
    const auto &visible = _list.filteredOrdered();
    // Only a result that changes which records show resets the rows (the hover and scroll stay
    // by key); the group headers follow every result, for their totals.
    if (&visible != &_model->records() && visible != _model->records())
        _model->setRecords(_list.sharedFilteredOrdered());
    // A change of columns leaves the records alone, so a repaint of the viewport is enough.
    if (auto fields = miner_list_rows::rowFields(_list, _type); fields != _fields) {
        _fields = std::move(fields);
        _rows->viewport()->update();
    }
    {
        std::vector<AppRowsListGroup> rowGroups;
        const bool compact = _type == MinerListViewTypeEnum::compact;
        int first = 0;
        const auto &groups = _list.minerGroups();
        const auto &counts = _list.groupRowCounts();
        // Stops at the shorter of the two lists. Each group starts where the previous one ended:
        // counts of 3, 0 and 5 give first rows 0, 3 and 3.
        for (std::size_t i = 0; i < groups.size() && i < counts.size(); ++i) {
            const MinersGroup &group = groups[i];
            const int count = counts[i];
            rowGroups.push_back(
                {first, count,
                 miner_list_rows::groupHeader(_list, group, compact, this,
                                              [this](const MinersGroup &chosen) { jumpToGroup(chosen); })});
            first += count;
        }
        // Repaints every row in view, as a change of the selection needs: the overview's tiles
        // hold no row object to tell them.
        _rows->setGroups(std::move(rowGroups));
    }
    // The title row is made anew at each refresh because its checkbox takes its value when it is
    // constructed.
    if (_type == MinerListViewTypeEnum::compact && !visible.empty()) {
        // The title row follows the first visible row.
        const UiTheme &t = *theme();
        AppRowContent title;
        title.container = miner_list_rows::compactTitleContainer(t);
        title.header = miner_list_cells::compactTitleHeader(_list);
        title.values = miner_list_rows::compactTitles(t, _list, _fields);
        title.footer = miner_list_cells::titleFooter();
        _rows->setTitleRow(std::move(title));
    } else {
        _rows->setTitleRow(std::nullopt);
    }
    // The card holds its row weakly; it closes when that row is gone or its device has left the
    // model.
    if (const auto row = _card->row().lock();
        _card->isVisible() && (!row || !_list.model().contains(row->miner()->ip())))
        _card->hide();
}

// Finds the group by its addresses, so a header made before the last refresh still works if the
// group kept the same ones. Without a match nothing scrolls.
void MinerList::jumpToGroup(const MinersGroup &group)
{
    if (!_rows)
        return;
    const auto &groups = _list.minerGroups();
    for (int i = 0; i < int(groups.size()); ++i) {
        if (groups[i].ips != group.ips)
            continue;
        // The index is valid for the view because refreshRows() passes the groups in this same
        // order.
        if (const auto offset = _rows->groupHeaderOffset(i))
            _list.scrollController().animateTo(*offset, 300ms, QEasingCurve::OutCubic);
        return;
    }
}

void MinerList::openMenu(const QRectF &anchor, MenuBuilder builder)
{
    if (!_rows)
        return;
    // One anchor exists at a time. The pointer is null if the old one is already gone, and
    // deleting null does nothing.
    delete _menuAnchor;
    // An invisible trigger over the painted button carries the popover.
    const QPoint topLeft = _rows->viewport()->mapTo(this, anchor.topLeft().toPoint());
    auto *menu = new UiMenuButton({.menuBuilder = std::move(builder),
                                   .builder =
                                       [size = anchor.size().toSize()](std::function<void()>) {
                                           auto *spot = new QWidget;
                                           spot->setFixedSize(size);
                                           return spot;
                                       },
                                   .alignment = PopoverAlignment::bottomLeft()},
                                  this);
    menu->setGeometry(QRect(topLeft, anchor.size().toSize()));
    // It stays until the next menu: the clicks go through it to the painted buttons below.
    menu->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child added to a parent that is already visible stays hidden until shown.
    menu->show();
    _menuAnchor = menu;
    menu->controller()->show();
}

// Feeds the tooltip card, which only the overview uses. A key that is no address, or an address
// without a row, lets the card go with hideSoon().
void MinerList::rowHovered(const QString &key, const QRectF &rect)
{
    if (_type != MinerListViewTypeEnum::overview || !hasTheme())
        return;
    const auto address = DeviceIpAddress::tryParse(key);
    const auto row = address ? _list.row(*address) : nullptr;
    if (!row) {
        _card->hideSoon();
        return;
    }
    // The hovered rectangle is in viewport coordinates, while the card is placed in global ones.
    const QRect global(_rows->viewport()->mapToGlobal(rect.topLeft().toPoint()), rect.size().toSize());
    _card->showFor(row, global, theme());
}

void MinerList::scroll(ScrollAction::Kind kind, ScrollDirection direction)
{
    if (!_rows)
        return;
    // The actions belong to the list view shown now; a new view type makes new ones.
    QPointer<ScrollAction> &action = _scrollActions[kind];
    // The action is a child of its view and dies with it, which clears the pointer. A retired view
    // lives on until the event loop deletes it, so the parent is compared too.
    if (!action || action->parent() != _rows) {
        action = new ScrollAction(kind, _rows->verticalScrollBar(), theme());
        action->setParent(_rows);
    }
    action->invoke(direction);
}
