/*
 * Lays a text out within the width of its rectangle and paints it from that layout, returning the
 * width taken. Lasting and passing texts differ only in where layout and measurement come from;
 * both end in the same drawing step.
 */
#include "screens/miners_list_screen/widgets/painted_text.h"

#include "support/ui_laid_text.h"
#include "support/ui_text_width.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

double drawLaid(QPainter &painter, const QRectF &rect, const QStaticText &shown, const QFont &font,
                const QColor &color, Qt::Alignment alignment)
{
    // The size of the layout, not of the whole text, so an elided text is aligned and reported as
    // painted.
    const QSizeF size = shown.size();
    double x = rect.left();
    // In a rect from 0 to 100, a layout 40 wide starts at 30 centred and at 60 right-aligned.
    if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - size.width() / 2;
    else if (alignment & Qt::AlignRight)
        x = rect.right() - size.width();
    // Font and pen stay set on the painter after the call.
    painter.setFont(font);
    painter.setPen(color);
    painter.drawStaticText(QPointF(x, rect.center().y() - size.height() / 2), shown);
    return size.width();
}

} // namespace

QFont painted_text::font(const UiTheme &theme, const UiTextStyle &style)
{
    return style.font(theme.size().scale());
}

double painted_text::width(const QFont &font, const QString &text)
{
    return uiTextWidth(font, text);
}

double painted_text::draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                          const QColor &color, Qt::Alignment alignment)
{
    if (text.isEmpty() || rect.width() <= 0)
        return 0;
    return drawLaid(painter, rect, uiKeptLaidText(text, font, rect.width()), font, color, alignment);
}

double painted_text::passingWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double painted_text::drawPassing(QPainter &painter, const QRectF &rect, const QString &text,
                                 const QFont &font, const QColor &color)
{
    if (text.isEmpty() || rect.width() <= 0)
        return 0;
    return drawLaid(painter, rect, uiLaidText(text, font, rect.width()), font, color, Qt::AlignLeft);
}
