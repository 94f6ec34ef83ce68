#include "screens/common/rows_list/app_rows_list_view.h"

#include "dto/ui_dialog_constants/ui_dialog_constants.h"
#include "screens/common/rows_list/app_list_item_scrollbar.h"
#include "support/ui_icons.h"
#include "ui_components/icon/ui_icon.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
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

AppRowsListView::AppRowsListView(UiThemePtr theme, AppRowsListModel *model, Options options, QWidget *parent)
    : QAbstractScrollArea(parent), _theme(std::move(theme)), _model(model), _options(std::move(options)),
      _widths(_options.clock, columnsOf(_options)), _scrollbar(new AppListItemScrollbar(_host, this))
{
    _model->setParent(this);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    _scrollbar->setTheme(*_theme);
    verticalScrollBar()->setStyleSheet(AppListItemScrollbar::styleSheet(*_theme, Qt::Vertical));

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
    _subscriptions.push_back(_widths.minWidthMap().listen([this](const auto &) {
        refreshGeometry();
        viewport()->update();
    }));
    rowsChanged();
}

AppRowsListView::~AppRowsListView()
{
    _subscriptions.clear();
    _fadeFrames.reset();
}

void AppRowsListView::setTheme(UiThemePtr theme)
{
    _theme = std::move(theme);
    _scrollbar->setTheme(*_theme);
    verticalScrollBar()->setStyleSheet(AppListItemScrollbar::styleSheet(*_theme, Qt::Vertical));
    refreshGeometry();
    viewport()->update();
}

void AppRowsListView::rowsChanged()
{
    _rowsByKey.clear();
    const int rows = _model->rowCount();
    _rowsByKey.reserve(rows);
    for (int row = 0; row < rows; ++row)
        _rowsByKey.insert(_model->key(row), row);
    // Every row is as high as the first: it alone is measured.
    _rowExtent.reset();
    if (rows > 0)
        _rowExtent = _model->content(0, *_theme).container.height;
    refreshGeometry();
    viewport()->update();
}

std::pair<int, int> AppRowsListView::visibleRows() const
{
    const int rows = _model->rowCount();
    if (!_rowExtent || *_rowExtent <= 0 || rows == 0)
        return {0, -1};
    const double top = verticalScrollBar()->value() - _options.padding.top();
    const int first = std::clamp(static_cast<int>(std::floor(top / *_rowExtent)), 0, rows - 1);
    const int last =
        std::clamp(static_cast<int>(std::ceil((top + viewport()->height()) / *_rowExtent)) - 1, 0, rows - 1);
    return {first, std::max(first - 1, last)};
}

QRectF AppRowsListView::rowRect(int row) const
{
    const double height = _rowExtent.value_or(0);
    const QMarginsF &padding = _options.padding;
    return QRectF(padding.left(), padding.top() + row * height - verticalScrollBar()->value(),
                  std::max(0.0, viewport()->width() - padding.left() - padding.right()), height);
}

AppRowLayout AppRowsListView::layoutRow(int row, const AppRowContent &content) const
{
    return AppRowLayout::compute(
        *_theme, rowRect(row),
        {content, _options.headerSpacer.get(), _widths.published(AppRowsListColumnWidths::getMapHeaderKey()),
         _widths.published(AppRowsListColumnWidths::getMapFooterKey()), _host.offset()});
}

AppRowLayout AppRowsListView::rowLayout(int row) const
{
    return layoutRow(row, _model->content(row, *_theme));
}

void AppRowsListView::measure(const AppRowLayout &layout)
{
    const QString header = AppRowsListColumnWidths::getMapHeaderKey();
    const QString footer = AppRowsListColumnWidths::getMapFooterKey();
    if (layout.header && layout.headerWidth > _widths.published(header))
        _widths.onColumnMeasurementCompleted(header, layout.headerWidth);
    if (layout.footer && layout.footerWidth > _widths.published(footer))
        _widths.onColumnMeasurementCompleted(footer, layout.footerWidth);
}

void AppRowsListView::refreshGeometry()
{
    const double height = _rowExtent.value_or(0);
    const double total = _options.padding.top() + _model->rowCount() * height + _options.padding.bottom();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, static_cast<int>(std::ceil(total - viewport()->height()))));
    vertical->setPageStep(viewport()->height());
    vertical->setSingleStep(static_cast<int>(9 * _theme->size().u2()));

    // The rows in view decide how far the bands scroll.
    double extent = 0;
    double bandWidth = 0;
    const auto [first, last] = visibleRows();
    for (int row = first; row <= last; ++row) {
        const AppRowLayout layout = rowLayout(row);
        measure(layout);
        extent = std::max(extent, layout.bandExtent);
        if (layout.band)
            bandWidth = layout.band->width();
    }
    _host.setExtent(extent);
    _scrollbar->place(*_theme, QRectF(viewport()->geometry()),
                      _widths.published(AppRowsListColumnWidths::getMapHeaderKey()), bandWidth);
    _scrollbar->raise();
}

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

void AppRowsListView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void AppRowsListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [first, last] = visibleRows();
    for (int row = first; row <= last; ++row)
        if (rowRect(row).intersects(QRectF(event->rect())))
            paintRow(painter, row);
}

void AppRowsListView::paintRow(QPainter &painter, int row)
{
    const bool hovered = _model->key(row) == _hoveredRow;
    paintRow(painter, row, {.hovered = hovered, .pointer = hovered ? _pointer : std::nullopt});
}

void AppRowsListView::paintRow(QPainter &painter, int row, const AppRowState &state)
{
    const AppRowContent content = _model->content(row, *_theme);
    const AppRowLayout layout = layoutRow(row, content);
    measure(layout);
    const QString key = _model->key(row);
    const UiTheme &theme = *_theme;
    if (content.container.paint)
        content.container.paint(painter, layout.row, state);
    if (content.header)
        content.header->paint(painter, theme, *layout.header, state);
    if (_options.headerSpacer)
        _options.headerSpacer->paint(painter, theme, *layout.spacer, state);
    if (layout.band) {
        painter.save();
        painter.setClipRect(*layout.band, Qt::IntersectClip);
        const auto &values = *content.values;
        for (size_t i = 0; i < values.size(); ++i) {
            const QRectF &cell = layout.cells[i];
            if (!cell.intersects(*layout.band))
                continue;
            AppValueGroupPainter::paint(painter, theme, values[i], {.hideDivider = i == 0}, cell);
            const double opacity = copyButtonOpacity(key, static_cast<int>(i));
            if (values[i].value && opacity > 0)
                paintCopyButton(painter, cell, opacity);
        }
        painter.restore();
    }
    if (content.footer)
        content.footer->paint(painter, theme, *layout.footer, state);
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

void AppRowsListView::setHoveredCell(const QString &key, std::optional<int> cell)
{
    std::optional<std::pair<QString, int>> hovered;
    if (cell)
        hovered = std::pair{key, *cell};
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

AppRowsListView::Hit AppRowsListView::hitAt(QPointF position) const
{
    Hit hit;
    const auto [first, last] = visibleRows();
    for (int row = first; row <= last; ++row) {
        if (!rowRect(row).contains(position))
            continue;
        hit.row = row;
        hit.key = _model->key(row);
        const AppRowContent content = _model->content(row, *_theme);
        hit.layout = layoutRow(row, content);
        hit.cell = hit.layout.cellAt(position);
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
        for (const auto &[key, hovered] : {std::pair{_hoveredRow, false}, {hit.key, true}}) {
            const int row = rowOfKey(key);
            if (key.isEmpty() || row < 0)
                continue;
            if (const auto onHover = _model->content(row, *_theme).container.onHover)
                onHover(hovered);
            updateRow(row);
        }
        _hoveredRow = hit.key;
    } else if (hit.row >= 0) {
        updateRow(hit.row); // its painting may follow the pointer
    }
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
        if (hit.row >= 0) {
            const AppRowContent content = _model->content(hit.row, *_theme);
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
    _press = Press{event->position(), hitAt(event->position()), _host.offset()};
}

void AppRowsListView::mouseMoveEvent(QMouseEvent *event)
{
    if (!_press) {
        _pointer = event->position();
        hover(hitAt(event->position()));
        return;
    }
    const double dx = event->position().x() - _press->position.x();
    if (!_press->dragging && _press->hit.layout.band && _press->hit.layout.band->contains(_press->position) &&
        std::abs(dx) >= QApplication::startDragDistance())
        _press->dragging = true;
    if (_press->dragging)
        _host.jumpTo(_press->offset - dx);
}

void AppRowsListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !_press)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    const Press press = *std::exchange(_press, std::nullopt);
    // The rows may have changed under the pointer since the press: the click goes nowhere then.
    if (press.dragging || press.hit.row < 0 || rowOfKey(press.hit.key) != press.hit.row)
        return;
    const Hit &hit = press.hit;
    const AppRowContent content = _model->content(hit.row, *_theme);
    const QPointF at = press.position;
    if (hit.cell) {
        const AppListItemDescription &cell = (*content.values)[*hit.cell];
        if (hit.onCopyButton) {
            QGuiApplication::clipboard()->setText(*cell.value);
            return;
        }
        if (cell.onTap) {
            cell.onTap();
            return;
        }
    }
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
    const bool sideways = angle.x() != 0 || event->modifiers() & Qt::ShiftModifier;
    if (!hit.layout.band || !hit.layout.band->contains(event->position()) || !sideways)
        return QAbstractScrollArea::wheelEvent(event);
    // A notch of the wheel moves the bands by 12 u2.
    const QPoint pixels = event->pixelDelta();
    const double delta = !pixels.isNull()
                             ? (pixels.x() != 0 ? pixels.x() : pixels.y())
                             : (angle.x() != 0 ? angle.x() : angle.y()) / 120.0 * 12 * _theme->size().u2();
    scrollBand(-delta);
    event->accept();
}

void AppRowsListView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // The list takes the keys unless something else in its window already has them.
    if (!window()->focusWidget())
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
        QAbstractScrollArea::keyPressEvent(event);
    }
}
