#pragma once

#include "theme/ui_theme.h"

#include <QScrollBar>

class AppListScrollControllerHost;

// The rows list's sideways scrollbar: along the list's bottom, its track starting after the
// header column (the header width + a thirtieth of the window's width + 4 u2), it shows and
// drives the shared band offset. Its thumb always shows while the bands can scroll; it can be
// dragged once a header width is known.
class AppListItemScrollbar : public QScrollBar {
    Q_OBJECT

public:
    AppListItemScrollbar(AppListScrollControllerHost &host, QWidget *parent);

    // Where the track starts for a header width in a window of `windowWidth`.
    static double inset(const UiTheme &theme, double headerWidth, double windowWidth);

    // The look of the lists' scrollbars: a thin thumb in the theme's colour on no track.
    static QString styleSheet(const UiTheme &theme, Qt::Orientation orientation);

    void setTheme(const UiTheme &theme);
    // Places the bar along the bottom of `area` after the header column, with the band's width
    // as the page.
    void place(const UiTheme &theme, const QRectF &area, double headerWidth, double bandWidth);

private:
    AppListScrollControllerHost &_host;
};
