/*
 * Works out the rectangles of one row from the measured widths of its parts. compute goes from
 * left to right, moving `left` past the header and the spacer, reserves the footer's width at the
 * right and gives the band what is left. cellWidth says what a cell wants and cellFlex its share;
 * compute sums both before it places a cell, as the scroll extent and the shares need the totals.
 */
#include "screens/common/rows_list/app_row_layout.h"

#include <algorithm>
#include <cmath>

double AppRowLayout::cellWidth(const UiTheme &theme, const AppListItemDescription &description, size_t index)
{
    if (!description.fixedWidth)
        return AppValueGroupPainter::width(theme, description, {.hideDivider = index == 0});
    // With u2 at 4, a first cell fixed at 120 wants 104, a later one the full 120.
    return *description.fixedWidth - (index == 0 ? 4 * theme.size().u2() : 0);
}

int AppRowLayout::cellFlex(const UiTheme &theme, const AppListItemDescription &description, size_t index)
{
    if (!description.fixedWidth)
        return 1;
    return std::max(0, static_cast<int>(std::trunc(cellWidth(theme, description, index))));
}

AppRowLayout AppRowLayout::compute(const UiTheme &theme, const QRectF &row, const Input &input)
{
    const auto &content = input.content;
    AppRowLayout layout;
    layout.row = row;
    layout.content = row.marginsRemoved(content.container.padding);
    const QRectF &area = layout.content;
    double left = area.left();
    if (content.header) {
        layout.headerWidth = content.header->naturalWidth(theme);
        // The natural width is kept apart from the laid-out one, so that measuring does not read
        // back the minimum.
        const double width = std::max(layout.headerWidth, input.headerMinWidth);
        layout.header = QRectF(left, area.top(), width, area.height());
        left += width;
    }
    if (input.spacer) {
        const double width = input.spacer->naturalWidth(theme);
        layout.spacer = QRectF(left, area.top(), width, area.height());
        left += width;
    }
    double footer = 0;
    if (content.footer) {
        layout.footerWidth = content.footer->naturalWidth(theme);
        footer = std::max(layout.footerWidth, input.footerMinWidth);
    }
    if (content.values) {
        const double height = std::min(area.height(), AppValueGroupPainter::height(theme));
        const QRectF band(left, area.center().y() - height / 2, std::max(0.0, area.right() - footer - left),
                          height);
        layout.band = band;
        const double padding = 2 * theme.size().u2();
        double wanted = 0;
        int flexes = 0;
        const auto &values = *content.values;
        for (size_t i = 0; i < values.size(); ++i) {
            wanted += std::max(0.0, cellWidth(theme, values[i], i));
            flexes += cellFlex(theme, values[i], i);
        }
        // Wants of 104 and 100 with padding 8: a band of 300 stretches them over 284, to about 145
        // and 139; a band of 200 keeps 204 and scrolls by 20.
        const double inner = std::max(band.width() - 2 * padding, wanted);
        layout.bandExtent = std::max(0.0, wanted + 2 * padding - band.width());
        const double offset = std::clamp(input.offset, 0.0, layout.bandExtent);
        double x = band.left() + padding - offset;
        for (size_t i = 0; i < values.size(); ++i) {
            // Zero when each fixed width truncates to 0, instead of a division by zero.
            const double width = flexes > 0 ? inner * cellFlex(theme, values[i], i) / flexes : 0;
            layout.cells.emplace_back(x, band.top(), width, band.height());
            x += width;
        }
        left = band.right();
    }
    if (content.footer)
        layout.footer = QRectF(left, area.top(), footer, area.height());
    return layout;
}

std::optional<int> AppRowLayout::cellAt(QPointF position) const
{
    if (!band || !band->contains(position))
        return std::nullopt;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].contains(position))
            return static_cast<int>(i);
    return std::nullopt;
}
