/*
 * Measures and draws scroll bars from the theme found at the widget, and leaves the work to
 * QProxyStyle where there is none. pixelMetric() gives the bar's width and the shortest thumb,
 * subControlRect() turns range, page and position into rectangles, and drawComplexControl()
 * narrows the slider's rectangle to the thumb that is seen. polish() puts an event filter on each
 * bar, through which theme changes and hovering lead to a new size or a repaint.
 */
#include "support/ui_scroll_bar_style.h"

#include "support/ui_themed_widget.h"
#include "theme/ui_material_theme_data.h"
#include "theme/ui_theme_provider.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

namespace {

// The shortest thumb, so that a long list keeps one that can be caught.
double minimumThumb(const UiTheme &theme)
{
    return 9 * theme.size().u1();
}

} // namespace

UiThemePtr UiScrollBarStyle::themeOf(const QWidget *widget)
{
    return widget ? UiThemedWidget::themeAt(widget) : nullptr;
}

int UiScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // Only these two metrics are themed, so the theme is not looked up for the others.
    const UiThemePtr theme =
        metric == PM_ScrollBarExtent || metric == PM_ScrollBarSliderMin ? themeOf(widget) : nullptr;
    if (!theme)
        return QProxyStyle::pixelMetric(metric, option, widget);
    const auto &bar = theme->toMaterialThemeData().scrollbar;
    // The hovered thickness plus a margin on both sides: with 3·u1 and 2·u1 that is 7·u1, whether
    // or not the pointer is there.
    const double value =
        metric == PM_ScrollBarExtent ? bar.hoveredThickness + 2 * bar.crossAxisMargin : minimumThumb(*theme);
    return int(std::lround(value));
}

QRect UiScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                       SubControl part, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar || !themeOf(widget))
        return QProxyStyle::subControlRect(control, option, part, widget);
    // The whole bar is the track: the thumb's length is the share of the content in view.
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect track = bar->rect;
    const int length = horizontal ? track.width() : track.height();
    // In 64 bits, as the difference of two ints may not fit in an int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    // Capped at the track: std::clamp needs its lower bound not above the upper one, and a very
    // short bar may have less room than the shortest thumb.
    const int shortest = std::min(pixelMetric(PM_ScrollBarSliderMin, bar, widget), length);
    // A track of 200 with a range of 900 and a page of 100 gives 200 * 100 / 1000 = 20. With a
    // page of 50 it would be 10, raised to the shortest thumb. Without a range the thumb fills the
    // track.
    const int thumb = range <= 0 ? length
                                 : std::clamp(int(qint64(length) * bar->pageStep / (range + bar->pageStep)),
                                              shortest, length);
    // The thumb moves over what it leaves free: in that track of 200 with a thumb of 20, position
    // 450 of 900 starts it at 90 of 180. sliderPosition follows a drag even when the bar's value
    // waits for the release.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - thumb,
                                              bar->upsideDown);
    // The parts take the bar's full width across, so the slider's rectangle is wider than the
    // painted thumb. visualRect() mirrors a horizontal bar in a right-to-left layout.
    const auto span = [&](int from, int size) {
        const QRect along = horizontal ? QRect(track.x() + from, track.y(), size, track.height())
                                       : QRect(track.x(), track.y() + from, track.width(), size);
        return visualRect(bar->direction, track, along);
    };
    switch (part) {
    case SC_ScrollBarSlider:
        return span(start, thumb);
    case SC_ScrollBarSubPage:
        return span(0, start);
    case SC_ScrollBarAddPage:
        return span(start + thumb, length - start - thumb);
    case SC_ScrollBarGroove:
        return span(0, length);
    default:
        return {}; // no arrow buttons
    }
}

void UiScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                          QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    const UiThemePtr theme = control == CC_ScrollBar && bar ? themeOf(widget) : nullptr;
    if (!theme)
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
    // Nothing to scroll: the bar stays empty, where the slider's rectangle would fill the whole
    // track.
    if (bar->maximum <= bar->minimum)
        return;
    const auto &look = theme->toMaterialThemeData().scrollbar;
    const bool dragged = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
    // A drag counts as hovering, so the thumb does not get thinner when the pointer slips off the
    // bar.
    const bool hovered = dragged || (bar->state & State_MouseOver);
    const double thickness = hovered ? look.hoveredThickness : look.thickness;
    // Across the bar the thumb keeps its margin from the outer edge: the right or the bottom one
    // (the left one for a vertical bar in a right-to-left layout).
    QRectF thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (bar->orientation == Qt::Horizontal) {
        // The outer edge stays put and the thumb grows inwards: in a bar 14 high with a margin of
        // 4, a thickness of 4 covers 6 to 10 and one of 6 covers 4 to 10. As a QRectF, bottom() is
        // the true edge, not the last pixel as in QRect.
        thumb.setTop(thumb.bottom() - look.crossAxisMargin - thickness);
        thumb.setHeight(thickness);
    } else if (bar->direction == Qt::RightToLeft) {
        thumb.setLeft(thumb.left() + look.crossAxisMargin);
        thumb.setWidth(thickness);
    } else {
        thumb.setLeft(thumb.right() - look.crossAxisMargin - thickness);
        thumb.setWidth(thickness);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(dragged ? look.draggedThumbColor : look.thumbColor);
    painter->drawRoundedRect(thumb, thickness / 2, thickness / 2);
    painter->restore();
}

void UiScrollBarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element == PE_PanelScrollAreaCorner && themeOf(widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void UiScrollBarStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (auto *bar = qobject_cast<QScrollBar *>(widget)) {
        // Without this attribute the bar gets no HoverEnter and HoverLeave, which the filter below
        // repaints on.
        bar->setAttribute(Qt::WA_Hover);
        bar->installEventFilter(this);
    }
}

void UiScrollBarStyle::unpolish(QWidget *widget)
{
    if (auto *bar = qobject_cast<QScrollBar *>(widget))
        bar->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool UiScrollBarStyle::eventFilter(QObject *watched, QEvent *event)
{
    // The cast holds because polish() installs this filter on scroll bars only.
    auto *bar = static_cast<QScrollBar *>(watched);
    const auto type = event->type();
    if (type == UiThemeChangeEvent::eventType()) {
        // Another scale gives the bar another width.
        bar->updateGeometry();
        bar->update();
    } else if (type == QEvent::HoverEnter || type == QEvent::HoverLeave) {
        bar->update(); // the thumb's width follows the pointer over the whole bar
    }
    return QProxyStyle::eventFilter(watched, event);
}
