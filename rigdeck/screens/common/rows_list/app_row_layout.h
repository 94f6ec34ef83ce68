#pragma once

#include "screens/common/rows_list/app_row_cell.h"

#include <optional>

// Where the parts of one row go, from its start: the header cell (at least as wide as the
// widest header measured in the list), the spacer, the value band filling what is left, and
// the footer cell (measured like the header). Without a band the footer follows the spacer.
//
// The band keeps 2 u2 on either side and lays its cells out one after the other: cell i wants
// its fixed width (the first one 4 u2 less) or, without one, its content's width, and takes a
// share of the band by its flex, the fixed width truncated (1 without one). A band narrower
// than its cells scrolls sideways; one wider stretches them.
struct AppRowLayout {
    QRectF row;
    QRectF content; // inside the container's padding
    std::optional<QRectF> header;
    std::optional<QRectF> spacer;
    std::optional<QRectF> band;
    std::optional<QRectF> footer;
    // The cells at the band's scroll offset (they may lie outside the band).
    std::vector<QRectF> cells;
    // How far the band scrolls: the cells' width with the padding, less the band's width.
    double bandExtent = 0;
    double headerWidth = 0; // the header's natural width, as measured
    double footerWidth = 0;

    struct Input {
        const AppRowContent &content;
        const AppRowCell *spacer;
        double headerMinWidth;
        double footerMinWidth;
        double offset;
    };
    static AppRowLayout compute(const UiTheme &theme, const QRectF &row, const Input &input);

    // The width a band cell wants and its flex, by its place in the band.
    static double cellWidth(const UiTheme &theme, const AppListItemDescription &description, size_t index);
    static int cellFlex(const UiTheme &theme, const AppListItemDescription &description, size_t index);

    // The index of the band cell at `position`, when it is inside the band.
    std::optional<int> cellAt(QPointF position) const;
};
