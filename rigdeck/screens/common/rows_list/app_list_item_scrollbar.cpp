/*
 * Ties a horizontal Qt scroll bar to the shared sideways offset in both directions: a change of
 * the bar's value jumps the offset, and a change of the offset or extent sets the bar's value,
 * range and visibility. The bar counts whole pixels while the offset is fractional, so values are
 * compared rounded. The list view styles it through setTheme and positions it through place.
 */
#include "screens/common/rows_list/app_list_item_scrollbar.h"

#include "screens/common/rows_list/app_list_scroll_controller_host.h"
#include "theme/ui_material_theme_data.h"

#include <cmath>

AppListItemScrollbar::AppListItemScrollbar(AppListScrollControllerHost &host, QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent), _host(host)
{
    setFocusPolicy(Qt::NoFocus);
    // An offset of 10.4 sets the value 10, which comes back here; since 10.4 rounds to 10 as well,
    // no jump follows and the fraction survives.
    connect(this, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != static_cast<int>(std::lround(_host.offset())))
            _host.jumpTo(value);
    });
    connect(&_host, &AppListScrollControllerHost::offsetChanged, this,
            [this](double offset) { setValue(static_cast<int>(std::lround(offset))); });
    // Rounded up so that the end can be reached: an extent of 10.2 gives a maximum of 11, which
    // jumpTo clamps back to 10.2.
    connect(&_host, &AppListScrollControllerHost::extentChanged, this, [this](double extent) {
        setRange(0, static_cast<int>(std::ceil(extent)));
        setVisible(extent > 0);
    });
    // The host signals changes alone, so an extent still at 0 would leave Qt's default range of 0
    // to 99 showing.
    setRange(0, 0);
    hide();
}

double AppListItemScrollbar::inset(const UiTheme &theme, double headerWidth, double windowWidth)
{
    return headerWidth + windowWidth / 30 + 4 * theme.size().u2();
}

QString AppListItemScrollbar::styleSheet(const UiTheme &theme, Qt::Orientation orientation)
{
    const auto &bar = theme.toMaterialThemeData().scrollbar;
    const bool horizontal = orientation == Qt::Horizontal;
    const QString name = horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical");
    // The two-string arg fills %1 and %2 at once, each later call the lowest number left, so the
    // calls must stay in this order. With a thickness of 8, and 12 when hovered, the thumb has 2px
    // margins that the hover rule drops.
    return QStringLiteral(
               "QScrollBar:%1 { background: transparent; %2: %3px; margin: 0; }"
               "QScrollBar::handle:%1 { background: %4; border-radius: %5px; min-%6: 24px; margin: %7; }"
               "QScrollBar::handle:%1:hover { background: %8; margin: 0; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(name, horizontal ? QStringLiteral("height") : QStringLiteral("width"))
        .arg(std::lround(bar.hoveredThickness))
        .arg(bar.thumbColor.name(QColor::HexArgb))
        .arg(bar.thickness / 2)
        .arg(horizontal ? QStringLiteral("width") : QStringLiteral("height"))
        .arg(horizontal ? QStringLiteral("%1px 0").arg((bar.hoveredThickness - bar.thickness) / 2)
                        : QStringLiteral("0 %1px").arg((bar.hoveredThickness - bar.thickness) / 2))
        .arg(bar.draggedThumbColor.name(QColor::HexArgb));
}

void AppListItemScrollbar::setTheme(const UiTheme &theme)
{
    setStyleSheet(styleSheet(theme, Qt::Horizontal));
}

void AppListItemScrollbar::place(const UiTheme &theme, const QRectF &area, double headerWidth,
                                 double bandWidth)
{
    const double left = area.left() + inset(theme, headerWidth, window()->width());
    const int thickness =
        static_cast<int>(std::lround(theme.toMaterialThemeData().scrollbar.hoveredThickness));
    setGeometry(
        QRectF(left, area.bottom() - thickness, std::max(0.0, area.right() - left), thickness).toRect());
    setPageStep(std::max(1, static_cast<int>(bandWidth)));
    setSingleStep(static_cast<int>(9 * theme.size().u2()));
    setEnabled(headerWidth > 0);
}
