/*
 * Draws a filled, outlined rounded box over a widget's whole area; it opens its own painter on the
 * widget, so call it from that widget's paint event.
 */
#include "screens/common/widgets/app_plate.h"

#include "theme/ui_theme.h"

#include <QPainter>
#include <QWidget>

void paintAppPlate(QWidget *widget, const UiTheme &theme, std::optional<QColor> fill,
                   std::optional<QColor> border)
{
    const UiColorScheme &colors = theme.colorScheme();
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border.value_or(colors.lines().line1), 1));
    painter.setBrush(fill.value_or(colors.bg().pageColor()));
    const double radius = 2 * theme.size().u1();
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole line inside: a
    // widget 100 px wide gets a path from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
