/*
 * Lays value groups out from left to right and answers painting, clicks and tooltips from the same
 * rectangles. groupRects is the one source of places: paint walks it, and groupAt searches it for
 * click and tooltip, so what is hit is what was drawn. The sum of the same widths is the cell's
 * natural width.
 */
#include "screens/common/rows_list/app_row_cell.h"

namespace {
// Measuring and painting must take the same options, since a divider may change a group's width.
AppValueGroupOptions groupOptions(size_t index)
{
    return {.hideDivider = index == 0};
}
} // namespace

std::vector<QRectF> AppValueGroupsCell::groupRects(const UiTheme &theme, const QRectF &rect) const
{
    std::vector<QRectF> rects;
    double left = rect.left();
    for (size_t i = 0; i < _groups.size(); ++i) {
        // Groups keep their measured width even when rect is wider; the rest stays empty at the
        // right.
        const double width = AppValueGroupPainter::width(theme, _groups[i], groupOptions(i));
        rects.emplace_back(left, rect.top(), width, rect.height());
        left += width;
    }
    return rects;
}

int AppValueGroupsCell::groupAt(const UiTheme &theme, QPointF position, const QRectF &rect) const
{
    const auto rects = groupRects(theme, rect);
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(position))
            return static_cast<int>(i);
    return -1;
}

double AppValueGroupsCell::naturalWidth(const UiTheme &theme) const
{
    double width = 0;
    for (size_t i = 0; i < _groups.size(); ++i)
        width += AppValueGroupPainter::width(theme, _groups[i], groupOptions(i));
    return width;
}

void AppValueGroupsCell::paint(QPainter &painter, const UiTheme &theme, const QRectF &rect,
                               const AppRowState &) const
{
    const auto rects = groupRects(theme, rect);
    for (size_t i = 0; i < _groups.size(); ++i)
        AppValueGroupPainter::paint(painter, theme, _groups[i], groupOptions(i), rects[i]);
}

bool AppValueGroupsCell::click(const UiTheme &theme, QPointF position, const QRectF &rect,
                               Qt::KeyboardModifiers)
{
    const int index = groupAt(theme, position, rect);
    // False for a group without onTap lets the row's own click take over.
    if (index < 0 || !_groups[index].onTap)
        return false;
    _groups[index].onTap();
    return true;
}

QString AppValueGroupsCell::tooltip(const UiTheme &theme, QPointF position, const QRectF &rect) const
{
    const int index = groupAt(theme, position, rect);
    return index < 0 ? QString() : _groups[index].tooltip.value_or(QString());
}
