/*
 * Draws a list of rows, or a grid of tiles, straight onto a scroll area's viewport without a
 * widget per row. Changes to the model's rows, the groups, title, theme or size go through
 * refreshGeometry, which lays the groups out as segments, sets both scroll ranges and measures the
 * rows in view. Painting and hit testing then derive their rectangles from those segments, the
 * vertical scroll value and the shared band offset. After a paint the rows next to the view are
 * prepared in queued steps, and left presses are stored with what they hit and acted on at
 * release.
 */
#include "screens/common/rows_list/app_rows_list_view.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "screens/common/rows_list/app_list_item_scrollbar.h"
#include "screens/common/widgets/app_error_widget.h"
#include "support/ui_icons.h"
#include "ui_components/icon/ui_icon.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

constexpr UiIconGlyph copyIcon = lineIcon(0xE7C0);

DeviceColumnsConfiguration *columnsOf(const AppRowsListView::Options &options)
{
    return options.columns
               ? options.columns
               : &UiDialogConstants::currentOrDefaults().columnsConfiguration().viewConfiguration();
}

} // namespace

// The init list reads members it has just set: _widths takes its clock from _options and the
// scroll bar binds to _host, so both must be declared ahead of their users.
AppRowsListView::AppRowsListView(UiThemePtr theme, AppRowsListModel *model, Options options, QWidget *parent)
    : QAbstractScrollArea(parent), _theme(std::move(theme)), _model(model), _options(std::move(options)),
      _widths(_options.clock, columnsOf(_options)), _scrollbar(new AppListItemScrollbar(_host, this))
{
    // The view takes the model over: as its child it is deleted with the view.
    _model->setParent(this);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    _scrollbar->setTheme(*_theme);
    verticalScrollBar()->setStyleSheet(AppListItemScrollbar::styleSheet(*_theme, Qt::Vertical));

    // Each of these can move rows to other numbers, so the whole layout is made anew; dataChanged
    // below keeps the numbers and just repaints.
    connect(_model, &QAbstractItemModel::modelReset, this, &AppRowsListView::rowsChanged);
    connect(_model, &QAbstractItemModel::layoutChanged, this, &AppRowsListView::rowsChanged);
    connect(_model, &QAbstractItemModel::rowsInserted, this, &AppRowsListView::rowsChanged);
    connect(_model, &QAbstractItemModel::rowsRemoved, this, &AppRowsListView::rowsChanged);
    connect(_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &top, const QModelIndex &bottom) {
                for (int row = top.row(); row <= bottom.row(); ++row)
                    updateRow(row);
            });
    connect(&_host, &AppListScrollControllerHost::offsetChanged, viewport(), qOverload<>(&QWidget::update));
    // Wider columns shift the bands, so a publication lays the rows out again. That measures again
    // too, but measure passes on only a width above the published one, so the round ends once the
    // columns fit.
    _subscriptions.push_back(_widths.minWidthMap().listen([this](const auto &) {
        refreshGeometry();
        viewport()->update();
    }));
    rowsChanged();
}

AppRowsListView::~AppRowsListView()
{
    // These callbacks capture this, so they are dropped before the members they read are
    // destroyed.
    _subscriptions.clear();
    _fadeFrames.reset();
    _animationFrames.reset();
}

void AppRowsListView::setTheme(UiThemePtr theme)
{
    // Widths measured at another scale would hold the columns at their old size.
    const bool rescaled = _theme && _theme->size().scale() != theme->size().scale();
    // Replaced before the reset, so that a layout set off by the publication measures with the new
    // theme.
    _theme = std::move(theme);
    if (rescaled)
        _widths.resetHeaders();
    _scrollbar->setTheme(*_theme);
    verticalScrollBar()->setStyleSheet(AppListItemScrollbar::styleSheet(*_theme, Qt::Vertical));
    refreshGeometry();
    viewport()->update();
}

// Brings what depends on row numbers up to date. The key map goes first, since rowOfKey below
// would otherwise answer from the old rows; the height comes next, since the layout at the end is
// built from it.
void AppRowsListView::rowsChanged()
{
    _rowsByKey.reset();
    const int rows = _model->rowCount();
    // Every row is as high as the first: it alone is measured.
    _rowExtent.reset();
    if (rows > 0)
        _rowExtent = rowContent(0).container.height;
    // Rows that are still there keep their start time, so a pulse runs on through a re-ordering;
    // keys without a row are dropped.
    for (auto it = _animating.begin(); it != _animating.end();)
        it = rowOfKey(it->first) >= 0 ? std::next(it) : _animating.erase(it);
    if (_hoveredGroup >= 0 && _hoveredGroup >= int(_groups.size()))
        _hoveredGroup = -1;
    refreshGeometry();
    viewport()->update();
}

void AppRowsListView::setGroups(std::vector<AppRowsListGroup> groups)
{
    _groups = std::move(groups);
    refreshGeometry();
    // The header under the pointer stays hovered: the same groups again change nothing in view.
    _hoveredGroup = _pointer ? hitAt(*_pointer).group : -1;
    viewport()->update();
}

void AppRowsListView::setTitleRow(std::optional<AppRowContent> content)
{
    if (!content && !_titleRow)
        return;
    _titleRow = std::move(content);
    refreshGeometry();
    viewport()->update();
}

double AppRowsListView::titleHeight() const
{
    return _titleRow ? _titleRow->container.height : 0;
}

// Takes as many tiles as are needed to keep each at cellSize or less; tileSize then fills the
// line. With cells of 100 and spacing 10, a width of 430 gives (430 + 10) / 110 = 4 columns of
// 100, and 431 gives 5 columns of 78.2. The 1e-9 keeps rounding noise at an exact fit from adding
// a column.
int AppRowsListView::columns() const
{
    if (!_options.grid)
        return 1;
    const double width = viewport()->width() - _options.padding.left() - _options.padding.right();
    const double step = _options.grid->cellSize + _options.grid->spacing;
    return std::max(1, static_cast<int>(std::ceil((width + _options.grid->spacing) / step - 1e-9)));
}

double AppRowsListView::tileSize(int columns) const
{
    const double width = viewport()->width() - _options.padding.left() - _options.padding.right();
    return std::max(0.0, (width - _options.grid->spacing * (columns - 1)) / columns);
}

// The distance from one line's top to the next. A grid's line includes the gap below it, so the
// last line of a group ends with a gap too.
double AppRowsListView::lineExtent(int columns) const
{
    return _options.grid ? tileSize(columns) + _options.grid->spacing : _rowExtent.value_or(0);
}

// Stacks title, padding, group headers and rows from the top down in content coordinates, that is,
// before the scroll value is taken off. A segment remembers where its header, its first line and
// its end lie, so later lookups need no walk over the rows.
void AppRowsListView::relayout()
{
    _segments.clear();
    const int rows = _model->rowCount();
    std::vector<AppRowsListGroup> groups = _groups;
    if (groups.empty())
        groups.push_back({0, rows, nullptr});
    const int perLine = columns();
    const double line = lineExtent(perLine);
    double y = titleHeight() + _options.padding.top();
    for (const AppRowsListGroup &group : groups) {
        // A group may claim more rows than the model has: first 8 with count 5 among 10 rows is
        // cut to 2, and a first beyond the end to 0.
        Segment segment{group.first, std::clamp(group.count, 0, std::max(0, rows - group.first)),
                        group.header};
        if (segment.header) {
            y += _options.groupHeaderPadding.top();
            segment.headerTop = y;
            y += _options.groupHeaderExtent + _options.groupHeaderPadding.bottom();
        }
        segment.rowsTop = y;
        // Rounded up to whole lines: 10 tiles at 4 a line take (10 + 3) / 4 = 3 lines.
        y += (segment.count + perLine - 1) / perLine * line;
        segment.bottom = y;
        _segments.push_back(std::move(segment));
    }
}

// A binary search for the last segment starting at or before the row, so groups have to come in
// ascending order of their first row. Where an empty group and a full one start at the same row,
// the later one is found. A row before the first segment gives -1.
int AppRowsListView::segmentOf(int row) const
{
    const auto found =
        std::upper_bound(_segments.begin(), _segments.end(), row,
                         [](int value, const Segment &segment) { return value < segment.first; });
    return found == _segments.begin() ? -1 : int(std::prev(found) - _segments.begin());
}

// Finds the rows between the title's lower edge and the viewport's bottom by searching the
// segments, not the rows, so the cost does not grow with the length of the list. The range is
// inclusive; with nothing to show, last is below first and the callers' loops do not run.
std::pair<int, int> AppRowsListView::visibleRows() const
{
    const int rows = _model->rowCount();
    if (!_rowExtent || lineExtent(columns()) <= 0 || rows == 0 || _segments.empty())
        return {0, -1};
    const double scroll = verticalScrollBar()->value();
    const double top = scroll + titleHeight();
    const double bottom = scroll + viewport()->height();
    const int perLine = columns();
    const double line = lineExtent(perLine);
    // The first row whose line ends below the top, the last whose line starts above the bottom.
    auto rowAt = [&](double y, bool first) {
        auto found = std::upper_bound(_segments.begin(), _segments.end(), y,
                                      [](double value, const Segment &s) { return value < s.rowsTop; });
        if (found == _segments.begin())
            return first ? _segments.front().first : -1;
        const Segment &segment = *std::prev(found);
        const int lines = (segment.count + perLine - 1) / perLine;
        const int lineIndex = static_cast<int>(std::floor((y - segment.rowsTop) / line));
        // y lies past the segment's rows, in the space before the next one: the view then starts
        // with the following row or ends with this segment's last.
        if (lineIndex >= lines)
            return first ? segment.first + segment.count : segment.first + segment.count - 1;
        return first ? segment.first + lineIndex * perLine
                     : std::min(segment.first + segment.count, segment.first + (lineIndex + 1) * perLine) - 1;
    };
    const int first = std::clamp(rowAt(top, true), 0, rows - 1);
    const int last = std::clamp(rowAt(bottom, false), -1, rows - 1);
    return {first, std::max(first - 1, last)};
}

QRectF AppRowsListView::rowRect(int row) const
{
    const QMarginsF &padding = _options.padding;
    const int index = segmentOf(row);
    if (index < 0)
        return {};
    const Segment &segment = _segments[index];
    const int perLine = columns();
    const int position = row - segment.first;
    const double top =
        segment.rowsTop + (position / perLine) * lineExtent(perLine) - verticalScrollBar()->value();
    if (_options.grid) {
        const double tile = tileSize(perLine);
        return QRectF(padding.left() + (position % perLine) * (tile + _options.grid->spacing), top, tile,
                      tile);
    }
    return QRectF(padding.left(), top, std::max(0.0, viewport()->width() - padding.left() - padding.right()),
                  _rowExtent.value_or(0));
}

// Follows the pinned header to where it is drawn, so painting, hit testing and clicks agree on its
// place; other headers scroll with the content.
std::optional<QRectF> AppRowsListView::groupHeaderRect(int group) const
{
    if (group < 0 || group >= int(_segments.size()) || !_segments[group].header)
        return std::nullopt;
    int pinned = -1;
    if (const auto rect = pinnedHeaderRect(pinned); rect && pinned == group)
        return rect;
    const QMarginsF &padding = _options.padding;
    return QRectF(padding.left(), _segments[group].headerTop - verticalScrollBar()->value(),
                  std::max(0.0, viewport()->width() - padding.left() - padding.right()),
                  _options.groupHeaderExtent);
}

// The scroll value that brings the header right under the title: a header at 500 below a title of
// 40 gives 460, or the maximum where the list ends sooner.
std::optional<int> AppRowsListView::groupHeaderOffset(int group) const
{
    if (group < 0 || group >= int(_segments.size()) || !_segments[group].header)
        return std::nullopt;
    const double offset = _segments[group].headerTop - titleHeight();
    return std::clamp(static_cast<int>(std::round(offset)), 0, verticalScrollBar()->maximum());
}

// Walks the segments from the last back to the nearest one whose header has passed the title's
// lower edge. `group` is written on success alone, so callers start it at -1.
std::optional<QRectF> AppRowsListView::pinnedHeaderRect(int &group) const
{
    const double scroll = verticalScrollBar()->value();
    const double top = titleHeight();
    // The last group whose header has passed the top while its rows have not.
    for (int i = int(_segments.size()) - 1; i >= 0; --i) {
        const Segment &segment = _segments[i];
        if (segment.headerTop - scroll >= top)
            continue;
        if (!segment.header || segment.bottom - scroll <= top)
            return std::nullopt;
        double y = top;
        // The next header pushes the pinned one out: with no title, headers 30 high and a top
        // padding of 5, a next header at 20 puts the pinned one at 20 - 5 - 30 = -15.
        if (i + 1 < int(_segments.size()) && _segments[i + 1].header)
            y = std::min(y, _segments[i + 1].headerTop - _options.groupHeaderPadding.top() - scroll -
                                _options.groupHeaderExtent);
        group = i;
        const QMarginsF &padding = _options.padding;
        return QRectF(padding.left(), y,
                      std::max(0.0, viewport()->width() - padding.left() - padding.right()),
                      _options.groupHeaderExtent);
    }
    return std::nullopt;
}

// Placed at the viewport's top whatever the scroll value, but laid out like a row, so its columns
// line up with the rows below and follow the band offset.
std::optional<AppRowLayout> AppRowsListView::titleLayout() const
{
    if (!_titleRow)
        return std::nullopt;
    const QMarginsF &padding = _options.padding;
    return layoutRow(QRectF(padding.left(), 0,
                            std::max(0.0, viewport()->width() - padding.left() - padding.right()),
                            titleHeight()),
                     *_titleRow);
}

AppRowLayout AppRowsListView::layoutRow(const QRectF &rect, const AppRowContent &content) const
{
    // The widths' keys are made anew at each asking: rows without those cells (an overview's
    // thousands of tiles a frame) do not ask.
    const double header = content.header ? _widths.published(AppRowsListColumnWidths::getMapHeaderKey()) : 0;
    const double footer = content.footer ? _widths.published(AppRowsListColumnWidths::getMapFooterKey()) : 0;
    return AppRowLayout::compute(*_theme, rect,
                                 {content, _options.headerSpacer.get(), header, footer, _host.offset()});
}

AppRowLayout AppRowsListView::rowLayout(int row) const
{
    return layoutRow(rowRect(row), rowContent(row));
}

std::vector<AppRowPart> AppRowsListView::rowParts(int row) const
{
    const AppRowContent content = _model->content(row, *_theme);
    const AppRowLayout layout = layoutRow(rowRect(row), content);
    std::vector<AppRowPart> parts =
        content.container.parts ? content.container.parts(layout.row) : std::vector<AppRowPart>();
    for (const auto &[cell, place] :
         {std::pair{content.header, layout.header}, {content.footer, layout.footer}})
        if (cell && place)
            for (AppRowPart &part : cell->parts(*_theme, *place))
                parts.push_back(std::move(part));
    // The value band's cells by their order, reading their labels: which columns a row shows.
    for (std::size_t i = 0; i < layout.cells.size(); ++i)
        parts.push_back({QStringLiteral("cell.%1").arg(i), layout.cells[i],
                         (*content.values)[i].label.value_or(QString())});
    return parts;
}

// Compares natural widths, not the laid-out ones, which already include the published minimum.
// With 180 published, a measured 200 is passed on; once 200 is published the same row reports
// nothing.
void AppRowsListView::measure(const AppRowLayout &layout)
{
    if (layout.header) {
        const QString header = AppRowsListColumnWidths::getMapHeaderKey();
        if (layout.headerWidth > _widths.published(header))
            _widths.onColumnMeasurementCompleted(header, layout.headerWidth);
    }
    if (layout.footer) {
        const QString footer = AppRowsListColumnWidths::getMapFooterKey();
        if (layout.footerWidth > _widths.published(footer))
            _widths.onColumnMeasurementCompleted(footer, layout.footerWidth);
    }
}

// Has a fixed order. The segments come first, since the scroll range is taken from their end;
// setting the range can move the scroll value, and with it which rows are in view; those rows then
// decide the band extent and the place of the sideways bar.
void AppRowsListView::refreshGeometry()
{
    relayout();
    const double rowsEnd =
        _segments.empty() ? titleHeight() + _options.padding.top() : _segments.back().bottom;
    const double total = rowsEnd + _options.padding.bottom();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, static_cast<int>(std::ceil(total - viewport()->height()))));
    vertical->setPageStep(std::max(1, static_cast<int>(viewport()->height() - titleHeight())));
    vertical->setSingleStep(static_cast<int>(9 * _theme->size().u2()));

    // The rows in view decide how far the bands scroll.
    double extent = 0;
    double bandWidth = 0;
    const auto [first, last] = visibleRows();
    std::vector<AppRowLayout> layouts;
    if (const auto title = titleLayout())
        layouts.push_back(*title);
    // Grid tiles are not laid out here, so in a grid the title alone sets the extent.
    for (int row = first; row <= last && !_options.grid; ++row)
        layouts.push_back(rowLayout(row));
    for (const AppRowLayout &layout : layouts) {
        measure(layout);
        extent = std::max(extent, layout.bandExtent);
        if (layout.band)
            bandWidth = layout.band->width();
    }
    _host.setExtent(extent);
    // The bar is a child of the view, not of the viewport, so it takes the viewport's rectangle in
    // the view's coordinates and is raised above it.
    _scrollbar->place(*_theme, QRectF(viewport()->geometry()),
                      _widths.published(AppRowsListColumnWidths::getMapHeaderKey()), bandWidth);
    _scrollbar->raise();
    holdRows();
}

int AppRowsListView::rowOfKey(const QString &key) const
{
    // The rows asked for are nearly always in view: those are looked at before every row's key
    // is gathered, which a list of many rows does once per change of its rows at most.
    if (key.isEmpty())
        return -1;
    const auto [first, last] = visibleRows();
    for (int row = first; row <= last; ++row)
        if (_model->key(row) == key)
            return row;
    // Built at most once until rowsChanged drops it, which has to happen whenever row numbers
    // change.
    if (!_rowsByKey) {
        _rowsByKey.emplace();
        const int rows = _model->rowCount();
        _rowsByKey->reserve(rows);
        for (int row = 0; row < rows; ++row)
            _rowsByKey->insert(_model->key(row), row);
    }
    return _rowsByKey->value(key, -1);
}

// Ignores rows out of view and the -1 of rowOfKey; the rectangle is rounded outwards so that a row
// on fractional pixels is repainted whole.
void AppRowsListView::updateRow(int row)
{
    const auto [first, last] = visibleRows();
    if (row >= first && row <= last)
        viewport()->update(rowRect(row).toAlignedRect());
}

void AppRowsListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    refreshGeometry();
}

// Repaints the viewport instead of shifting its pixels, since the title and a pinned header stay
// put while the rows move.
void AppRowsListView::scrollContentsBy(int, int)
{
    holdRows();
    viewport()->update();
}

// Has the model listen to the ready stretch when that takes in the view, else to the view alone.
// View 20 to 29 with 10 to 39 ready gives 10 to 39; right after a jump to 70 to 79 it is 70 to 79.
void AppRowsListView::holdRows()
{
    const auto [first, last] = visibleRows();
    const auto [readyFirst, readyLast] = _ahead.ready();
    if (first <= last && readyFirst <= first && last <= readyLast)
        _model->setRowsInView(readyFirst, readyLast);
    else
        _model->setRowsInView(first, last);
}

void AppRowsListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    _pixelRatio = viewport()->devicePixelRatioF();
    const auto [first, last] = visibleRows();
    // Painted in layers: rows, then group headers over them, then the title over both, so a row
    // sliding under either is covered.
    for (int row = first; row <= last; ++row)
        if (rowRect(row).intersects(QRectF(event->rect())))
            paintRow(painter, row);
    paintHeaders(painter);
    paintTitle(painter);
    _ahead.shown(first, last, _model->rowCount());
    if (_ahead.next())
        prepareAheadSoon();
}

// Queues one preparation step for after the current event. _preparing folds repeated requests into
// one; it is cleared before the step runs, so that the step can queue the next. With the view as
// context, Qt drops the call when the view is destroyed.
void AppRowsListView::prepareAheadSoon()
{
    if (std::exchange(_preparing, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _preparing = false;
            prepareAhead();
        },
        Qt::QueuedConnection);
}

void AppRowsListView::prepareAhead()
{
    const auto rows = _ahead.next();
    // A hidden view stops here; its next paint starts the preparation again if rows are still to
    // be made ready.
    if (!rows || !isVisible())
        return;
    // Held before they are built, so that they are built from what the model holds.
    _ahead.prepared(rows->first, rows->second);
    holdRows();
    // Painted outside a picture of one pixel, which costs next to nothing, at the view's pixel
    // ratio and resolution: the texts laid out and the pictures kept are those the view uses.
    _pixelRatio = viewport()->devicePixelRatioF();
    QImage nowhere(1, 1, QImage::Format_ARGB32_Premultiplied);
    nowhere.setDevicePixelRatio(_pixelRatio);
    // Qt takes dots per metre: 96 per inch / 0.0254 is 3780 when rounded.
    nowhere.setDotsPerMeterX(qRound(viewport()->logicalDpiX() / 0.0254));
    nowhere.setDotsPerMeterY(qRound(viewport()->logicalDpiY() / 0.0254));
    QPainter painter(&nowhere);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int row = rows->first; row <= rows->second; ++row) {
        const AppRowContent content = rowContent(row);
        paintContent(painter, content, layoutRow(rowRect(row), content), QString(),
                     {.pixelRatio = _pixelRatio});
    }
    // A step covers a page at most and queues the next one, so other events get their turn in
    // between.
    if (_ahead.next())
        prepareAheadSoon();
}

// Draws the ordinary headers first and the pinned one last, over the rows and a header it may
// overlap. Headers wholly under the title or below the viewport are skipped.
void AppRowsListView::paintHeaders(QPainter &painter)
{
    const double scroll = verticalScrollBar()->value();
    const double top = titleHeight();
    int pinned = -1;
    const auto pinnedRect = pinnedHeaderRect(pinned);
    for (int i = 0; i < int(_segments.size()); ++i) {
        const Segment &segment = _segments[i];
        if (!segment.header || i == pinned)
            continue;
        const double y = segment.headerTop - scroll;
        if (y + _options.groupHeaderExtent < top || y > viewport()->height())
            continue;
        if (const auto rect = groupHeaderRect(i))
            segment.header->paint(painter, *_theme, *rect, _hoveredGroup == i);
    }
    if (pinnedRect) {
        // The pinned header hides the rows passing under it, from the list's top down.
        painter.fillRect(QRectF(0, top, viewport()->width(), pinnedRect->bottom() - top),
                         _theme->colorScheme().bg().overlayColor());
        _segments[pinned].header->paint(painter, *_theme, *pinnedRect, _hoveredGroup == pinned);
    }
}

void AppRowsListView::paintTitle(QPainter &painter)
{
    const auto layout = titleLayout();
    if (!layout)
        return;
    painter.fillRect(QRectF(0, 0, viewport()->width(), titleHeight()),
                     _theme->colorScheme().bg().overlayColor());
    AppRowState state;
    // A hovered cell with an empty key belongs to the title, since its hits carry no row key.
    if (_hoveredCell && _hoveredCell->first.isEmpty())
        state.hoveredCell = _hoveredCell->second;
    paintContent(painter, *_titleRow, *layout, QString(), state);
}

AppRowContent AppRowsListView::rowContent(int row) const
{
    // A row whose builders fail shows the error view's title in its place, as a view that fails
    // to build shows the error view; the failure is logged once until the row builds again.
    // A row's key is text made anew each time: it is asked for only where a row failed.
    try {
        AppRowContent content = _model->content(row, *_theme);
        // A row that builds again is taken off the list, so a later failure is reported anew.
        if (!_failedRows.empty())
            _failedRows.erase(_model->key(row));
        return content;
    } catch (...) {
        // insert tells whether the key was new, so a row that fails at each paint is reported
        // once.
        if (_failedRows.insert(_model->key(row)).second)
            reportViewFailure(std::current_exception());
    }
    AppRowContent failed;
    // Without a measured height yet, as when the first row itself fails in rowsChanged, 9 u2
    // serve, and that height then holds for the list's other rows.
    failed.container.height = _rowExtent.value_or(9 * _theme->size().u2());
    failed.container.paint = [theme = _theme](QPainter &painter, const QRectF &rect, const AppRowState &) {
        const UiColorSet &error = theme->colorScheme().error();
        const double radius = 3 * theme->size().u1();
        painter.save();
        painter.setPen(QPen(error.tint30, 1));
        painter.setBrush(error.tint10);
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.setPen(error.main);
        painter.setFont(theme->textStyles().body().large.font(theme->size().scale()));
        painter.drawText(rect, Qt::AlignCenter, AppErrorWidget::title);
        painter.restore();
    };
    return failed;
}

void AppRowsListView::paintRow(QPainter &painter, int row)
{
    const bool hovered = !_hoveredRow.isEmpty() && _model->key(row) == _hoveredRow;
    paintRow(painter, row, {.hovered = hovered, .pointer = hovered ? _pointer : std::nullopt});
}

void AppRowsListView::paintRow(QPainter &painter, int row, const AppRowState &given)
{
    const AppRowContent content = rowContent(row);
    const AppRowLayout layout = layoutRow(rowRect(row), content);
    // Measured while painting too, so that a row scrolled into view can widen the columns; the
    // wider layout comes with the later publication.
    measure(layout);
    // A key is made from the row's item: only a row whose state may follow it asks for it, not
    // each of an overview's thousands of still tiles at every frame.
    const bool keyed = content.animating || !_animating.empty() || _hoveredCell || content.values;
    const QString key = keyed ? _model->key(row) : QString();
    if (keyed)
        animate(key, content.animating);
    AppRowState state = given;
    state.pixelRatio = _pixelRatio;
    if (_hoveredCell && _hoveredCell->first == key)
        state.hoveredCell = _hoveredCell->second;
    if (const auto started = _animating.find(key); started != _animating.end())
        state.animation = _options.clock->elapsed() - started->second;
    paintContent(painter, content, layout, key, state);
}

// Paints a row, the title or a row being prepared alike. The layout's rectangles are dereferenced
// on the strength of the content: compute sets header, band and footer exactly when the content
// has them, so both arguments must come from the same build.
void AppRowsListView::paintContent(QPainter &painter, const AppRowContent &content,
                                   const AppRowLayout &layout, const QString &key, const AppRowState &state)
{
    const UiTheme &theme = *_theme;
    if (content.container.paint)
        content.container.paint(painter, layout.row, state);
    if (content.header)
        content.header->paint(painter, theme, *layout.header, state);
    if (_options.headerSpacer && layout.spacer)
        _options.headerSpacer->paint(painter, theme, *layout.spacer, state);
    if (layout.band) {
        painter.save();
        painter.setClipRect(*layout.band, Qt::IntersectClip);
        const auto &values = *content.values;
        for (size_t i = 0; i < values.size(); ++i) {
            // A cell that runs on under the columns pinned at the band's right end ends where the
            // band does: its label is elided there rather than cut off, and a value that does not
            // show whole there is left out with its cell (a number cut short, "100…", reads as
            // another number); the band scrolls to it.
            QRectF cell = layout.cells[i];
            if (!cell.intersects(*layout.band))
                continue;
            const AppValueGroupOptions options{.hideDivider = i == 0};
            // A cell from 250 to 350 in a band ending at 300 is narrowed to 250 to 300, and
            // painted if its value fits there.
            if (cell.right() > layout.band->right()) {
                cell.setRight(layout.band->right());
                if (!values[i].valuePainter &&
                    !AppValueGroupPainter::valueFits(theme, values[i], options, cell))
                    continue;
            }
            // For a cell with its own painter the group is painted with false as the last
            // argument; the painter then draws in the value's place, between save and restore so
            // that its settings do not leak into the next cell.
            const bool custom = bool(values[i].valuePainter);
            AppValueGroupPainter::paint(painter, theme, values[i], options, cell, !custom);
            if (custom) {
                const QRectF place = AppValueGroupPainter::layout(theme, values[i], options, cell).value;
                painter.save();
                values[i].valuePainter(painter, place, state.hoveredCell == int(i));
                painter.restore();
            }
            // The title and rows being prepared have no key here and so no copy button.
            const double opacity = key.isEmpty() ? 0 : copyButtonOpacity(key, static_cast<int>(i));
            if (values[i].value && opacity > 0)
                paintCopyButton(painter, cell, opacity);
        }
        painter.restore();
    }
    if (content.footer)
        content.footer->paint(painter, theme, *layout.footer, state);
}

// Called at each keyed paint. try_emplace leaves a start time that is already there, so the
// animation time runs on across repaints.
void AppRowsListView::animate(const QString &key, bool animating)
{
    if (!animating) {
        _animating.erase(key);
        return;
    }
    _animating.try_emplace(key, _options.clock->elapsed());
    if (_animationFrames)
        return;
    // One clock for every moving row: each frame repaints the moving rows in view, and stops
    // once none is left (a row that stops moving, or leaves, drops out at its next paint).
    _animationFrames = _options.clock->everyFrame([this] {
        // Looked up by key, since rows may have moved. A moving row out of view keeps its entry
        // but asks for no frames; its next paint starts them again.
        const auto [first, last] = visibleRows();
        bool any = false;
        for (const auto &[key, started] : _animating) {
            const int row = rowOfKey(key);
            if (row >= first && row <= last) {
                any = true;
                viewport()->update(rowRect(row).toAlignedRect());
            }
        }
        if (!any)
            _animationFrames.reset();
    });
}

QRectF AppRowsListView::copyButtonRect(const QRectF &cell) const
{
    const double side = 4 * _theme->size().u2();
    return QRectF(cell.right() - side, cell.top(), side, side);
}

void AppRowsListView::paintCopyButton(QPainter &painter, const QRectF &cell, double opacity) const
{
    // A mini text-mode icon button on a square of the overlay colour, ringed by the page colour
    // around the palette's line colour.
    const UiTheme &theme = *_theme;
    const auto &scheme = theme.colorScheme();
    const QRectF square = copyButtonRect(cell);
    const double radius = 2 * theme.size().u1();
    painter.save();
    painter.setOpacity(opacity);
    painter.setPen(QPen(scheme.bg().pageColor(), 3));
    painter.setBrush(scheme.bg().overlayColor());
    painter.drawRoundedRect(square.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    painter.setPen(QPen(scheme.lines().line1, 1));
    painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), radius - 1, radius - 1);
    const double icon = 2.6 * theme.size().u2();
    UiIcon::paint(painter, QRectF(square.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)),
                  copyIcon, scheme.text().regular());
    painter.restore();
}

double AppRowsListView::fadeOpacity(const Fade &fade) const
{
    const double elapsed = double((_options.clock->elapsed() - fade.changed - copyButtonDelay).count());
    const double progress = std::clamp(elapsed / copyButtonFade.count(), 0.0, 1.0);
    return fade.from + ((fade.shown ? 1.0 : 0.0) - fade.from) * progress;
}

double AppRowsListView::copyButtonOpacity(const QString &key, int cell) const
{
    const auto found = _fades.find({key, cell});
    return found == _fades.end() ? 0 : fadeOpacity(found->second);
}

// Turns the old cell's fade to hiding and the new one's to showing, each from the opacity it has
// at this moment, so a pointer that comes back in mid-fade causes no jump.
void AppRowsListView::setHoveredCell(const QString &key, std::optional<int> cell)
{
    std::optional<std::pair<QString, int>> hovered;
    if (cell)
        hovered = std::pair{key, *cell};
    // Reached at each hovering mouse move; returning here keeps a fade in the same cell from
    // starting over.
    if (hovered == _hoveredCell)
        return;
    const auto now = _options.clock->elapsed();
    if (_hoveredCell)
        _fades[*_hoveredCell] = {copyButtonOpacity(_hoveredCell->first, _hoveredCell->second), false, now};
    if (hovered)
        _fades[*hovered] = {copyButtonOpacity(hovered->first, hovered->second), true, now};
    _hoveredCell = hovered;
    animateFades();
}

void AppRowsListView::animateFades()
{
    if (_fadeFrames)
        return;
    _fadeFrames = _options.clock->everyFrame([this] {
        const auto now = _options.clock->elapsed();
        for (auto it = _fades.begin(); it != _fades.end();) {
            updateRow(rowOfKey(it->first.first));
            // A settled hidden fade can go, since a missing entry reads as 0; a settled shown one
            // has to stay to keep its button visible.
            const bool settled = now - it->second.changed >= copyButtonDelay + copyButtonFade;
            it = settled && !it->second.shown ? _fades.erase(it) : std::next(it);
        }
        const bool moving = std::any_of(_fades.begin(), _fades.end(), [&](const auto &fade) {
            return now - fade.second.changed < copyButtonDelay + copyButtonFade;
        });
        if (!moving)
            _fadeFrames.reset();
    });
}

// Tests the layers from the top down, opposite to the order of painting: title, pinned header,
// other headers, rows. The first layer under the position wins, so a covered row is not hit. A
// title hit may have a cell but has neither row nor key, which hover and the release tell it by.
AppRowsListView::Hit AppRowsListView::hitAt(QPointF position) const
{
    Hit hit;
    if (const auto title = titleLayout(); title && position.y() < titleHeight()) {
        hit.layout = *title;
        hit.cell = title->cellAt(position);
        return hit;
    }
    int pinned = -1;
    // The strip beside a pinned header hits nothing, as its fill hides the rows there.
    if (const auto rect = pinnedHeaderRect(pinned); rect && position.y() < rect->bottom()) {
        if (rect->contains(position))
            hit.group = pinned;
        return hit;
    }
    for (int i = 0; i < int(_segments.size()); ++i)
        if (const auto rect = groupHeaderRect(i); rect && rect->contains(position)) {
            hit.group = i;
            return hit;
        }
    const auto [first, last] = visibleRows();
    for (int row = first; row <= last; ++row) {
        if (!rowRect(row).contains(position))
            continue;
        hit.row = row;
        hit.key = _model->key(row);
        const AppRowContent content = rowContent(row);
        hit.layout = layoutRow(rowRect(row), content);
        hit.cell = hit.layout.cellAt(position);
        // Counts as the copy button only once it has begun to show; during its delay a click there
        // goes to the cell.
        if (hit.cell && (*content.values)[*hit.cell].value)
            hit.onCopyButton = copyButtonRect(hit.layout.cells[*hit.cell]).contains(position) &&
                               copyButtonOpacity(hit.key, *hit.cell) > 0;
        break;
    }
    return hit;
}

void AppRowsListView::hover(const Hit &hit)
{
    if (hit.key != _hoveredRow) {
        // The row left is told before the row entered; an empty key or a row that is gone is
        // passed over.
        for (const auto &[key, hovered] : {std::pair{_hoveredRow, false}, {hit.key, true}}) {
            const int row = rowOfKey(key);
            if (key.isEmpty() || row < 0)
                continue;
            if (const auto onHover = rowContent(row).container.onHover)
                onHover(hovered);
            updateRow(row);
        }
        _hoveredRow = hit.key;
        emit rowHovered(hit.key, hit.row >= 0 ? rowRect(hit.row) : QRectF());
    } else if (hit.row >= 0) {
        updateRow(hit.row); // its painting may follow the pointer
    }
    if (hit.group != _hoveredGroup) {
        _hoveredGroup = hit.group;
        viewport()->update();
    }
    // A title hit is a cell without row or group. Its strip is repainted when the pointer enters,
    // leaves or moves within its cells, and this must come before setHoveredCell, which replaces
    // the value compared here.
    const bool onTitle = hit.row < 0 && hit.group < 0 && hit.cell;
    if (onTitle != (_hoveredCell && _hoveredCell->first.isEmpty()) || onTitle)
        viewport()->update(0, 0, viewport()->width(), int(std::ceil(titleHeight())));
    setHoveredCell(hit.key, hit.cell);
}

void AppRowsListView::scrollBand(double delta)
{
    _host.jumpTo(_host.offset() + delta);
}

bool AppRowsListView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Leave:
        _pointer.reset();
        hover({});
        break;
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(event);
        const Hit hit = hitAt(help->pos());
        QString text;
        if (hit.group >= 0) {
            text = _segments[hit.group].header->tooltip(*_theme, help->pos(), *groupHeaderRect(hit.group));
        } else if (hit.row >= 0) {
            const AppRowContent content = rowContent(hit.row);
            if (hit.cell)
                text = (*content.values)[*hit.cell].tooltip.value_or(QString());
            else if (hit.layout.header && hit.layout.header->contains(help->pos()))
                text = content.header->tooltip(*_theme, help->pos(), *hit.layout.header);
            else if (hit.layout.footer && hit.layout.footer->contains(help->pos()))
                text = content.footer->tooltip(*_theme, help->pos(), *hit.layout.footer);
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void AppRowsListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // Keeps the hit and the band offset of this moment: the release acts on the hit, and a drag
    // counts from the offset.
    _press = Press{event->position(), hitAt(event->position()), _host.offset()};
}

// The list has no double-click action: a second press soon after the first (a Ctrl+click on
// the next row) is a press like any other.
void AppRowsListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void AppRowsListView::mouseMoveEvent(QMouseEvent *event)
{
    if (!_press) {
        _pointer = event->position();
        hover(hitAt(event->position()));
        return;
    }
    const double dx = event->position().x() - _press->position.x();
    // A drag begins only from a press inside a band and after a sideways move of Qt's drag
    // distance, so that a slight tremor still ends as a click.
    if (!_press->dragging && _press->hit.layout.band && _press->hit.layout.band->contains(_press->position) &&
        std::abs(dx) >= QApplication::startDragDistance())
        _press->dragging = true;
    // Counted from the press, not from the last move: pressed at 400 with offset 50, a pointer at
    // 370 gives 50 + 30 = 80. jumpTo clamps at the ends.
    if (_press->dragging)
        _host.jumpTo(_press->offset - dx);
}

void AppRowsListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !_press)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    // Cleared before the handlers run, so that mouse moves arriving while one runs are not taken
    // for a drag.
    const Press press = *std::exchange(_press, std::nullopt);
    if (press.dragging)
        return;
    const Hit &hit = press.hit;
    const QPointF at = press.position;
    if (hit.group >= 0) {
        // The groups may have been replaced since the press, so the index is checked again.
        if (hit.group < int(_segments.size()) && _segments[hit.group].header)
            if (const auto rect = groupHeaderRect(hit.group))
                _segments[hit.group].header->click(*_theme, at, *rect, event->modifiers());
        return;
    }
    if (hit.row < 0 && _titleRow && at.y() < titleHeight()) {
        if (hit.cell && (*_titleRow->values)[*hit.cell].onTap)
            (*_titleRow->values)[*hit.cell].onTap();
        else if (_titleRow->header && hit.layout.header && hit.layout.header->contains(at))
            _titleRow->header->click(*_theme, at, *hit.layout.header, event->modifiers());
        return;
    }
    // The rows may have changed under the pointer since the press: the click goes nowhere then.
    if (hit.row < 0 || rowOfKey(hit.key) != hit.row)
        return;
    const AppRowContent content = rowContent(hit.row);
    if (hit.cell) {
        const AppListItemDescription &cell = (*content.values)[*hit.cell];
        // Goes before onTap, so copying a value does not trigger the cell's action.
        if (hit.onCopyButton) {
            QGuiApplication::clipboard()->setText(*cell.value);
            return;
        }
        if (cell.onTap) {
            cell.onTap();
            return;
        }
    }
    // A cell without onTap falls through to here, and a header or footer that returns false passes
    // the click on to the container.
    for (const auto &[part, place] :
         {std::pair{content.header, hit.layout.header}, {content.footer, hit.layout.footer}})
        if (part && place && place->contains(at) && part->click(*_theme, at, *place, event->modifiers()))
            return;
    if (content.container.onClick)
        content.container.onClick(event->modifiers());
}

void AppRowsListView::wheelEvent(QWheelEvent *event)
{
    const Hit hit = hitAt(event->position());
    const QPoint angle = event->angleDelta();
    // Shift turns an ordinary wheel sideways; other vertical turns, and turns outside a band, go
    // to the base class.
    const bool sideways = angle.x() != 0 || event->modifiers() & Qt::ShiftModifier;
    if (!hit.layout.band || !hit.layout.band->contains(event->position()) || !sideways)
        return QAbstractScrollArea::wheelEvent(event);
    // A notch of the wheel moves the bands by 12 u2.
    const QPoint pixels = event->pixelDelta();
    // Pixel deltas are taken as they are where the device gives them. Else, with u2 at 4, a half
    // notch of 60 gives 60 / 120 * 12 * 4 = 24. The sign is turned below: a positive delta lowers
    // the offset.
    const double delta = !pixels.isNull()
                             ? (pixels.x() != 0 ? pixels.x() : pixels.y())
                             : (angle.x() != 0 ? angle.x() : angle.y()) / 120.0 * 12 * _theme->size().u2();
    scrollBand(-delta);
    event->accept();
}

void AppRowsListView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // The list takes the keys unless something else in its window already has them, or an open
    // menu does (a list made anew under it, as a view chosen in the menu, must not take them away).
    if (!window()->focusWidget() && !QApplication::activePopupWidget())
        setFocus();
}

void AppRowsListView::keyPressEvent(QKeyEvent *event)
{
    const double step = 9 * _theme->size().u2();
    switch (event->key()) {
    case Qt::Key_Left:
        scrollBand(-step);
        return;
    case Qt::Key_Right:
        scrollBand(step);
        return;
    case Qt::Key_Home:
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
        return;
    case Qt::Key_End:
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        return;
    default:
        // Up, Down and the page keys are left to the scroll area, which moves the vertical bar.
        QAbstractScrollArea::keyPressEvent(event);
    }
}
