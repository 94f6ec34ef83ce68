#pragma once

#include "screens/common/value_group/app_list_item_description.h"
#include "theme/ui_theme.h"

#include <QRectF>

class QPainter;

// How a value group is placed beside its neighbours.
struct AppValueGroupOptions {
    bool hideDivider = false;       // no divider before the value (the first cell of a row)
    bool expanded = false;          // the value column takes the whole width given
    bool reverseValueOrder = false; // the label above the value
};

// Where the parts of one value group go inside the rectangle it is given.
struct AppValueGroupGeometry {
    std::optional<QRectF> divider;
    QRectF value;
    std::optional<QRectF> icon;
    std::optional<QRectF> label;
};

// Lays out and paints one value group: an optional vertical divider, then the value (or "--")
// over its label, both on one line and elided. The widget `AppValueGroup` and the delegates of
// the rows lists paint through this one routine, so a cell looks the same wherever it is.
class AppValueGroupPainter {
public:
    // 30 × scale + u2: 35 at scale 1.
    static double height(const UiTheme &theme);

    // The value as shown: "--" when absent or itself "--" (then without units), else the value
    // followed directly by its units.
    static QString valueText(const AppListItemDescription &description);

    // The width the group takes: its fixed width when it has one, else its content's width.
    static double width(const UiTheme &theme, const AppListItemDescription &description,
                        const AppValueGroupOptions &options);

    static AppValueGroupGeometry layout(const UiTheme &theme, const AppListItemDescription &description,
                                        const AppValueGroupOptions &options, const QRectF &rect);

    // Paints the group into `rect`. With `paintValue` false the value's place is left empty
    // for a view shown there instead.
    static void paint(QPainter &painter, const UiTheme &theme, const AppListItemDescription &description,
                      const AppValueGroupOptions &options, const QRectF &rect, bool paintValue = true);

    // Whether the value shows whole in the place `rect` gives it, in the font it takes there.
    static bool valueFits(const UiTheme &theme, const AppListItemDescription &description,
                          const AppValueGroupOptions &options, const QRectF &rect);

    // The value's font in a place `width` wide: its style's, shrunk as far as the text needs
    // for a value that fits its place.
    static QFont valueFont(const UiTheme &theme, const AppListItemDescription &description, double width);

    static QColor valueColor(const UiTheme &theme, const AppListItemDescription &description);
    static QColor labelColor(const UiTheme &theme, const AppListItemDescription &description);
};
