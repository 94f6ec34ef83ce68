#pragma once

#include "theme/ui_text_style.h"
#include "theme/ui_theme.h"

#include <QFont>
#include <QRectF>

class QPainter;

// One line of text as the list's cells paint it: elided to its place, laid out once per text,
// font and width and drawn from that layout after (a screenful of rows repeats its texts).
namespace painted_text {
QFont font(const UiTheme &theme, const UiTextStyle &style);
double width(const QFont &font, const QString &text);
// Draws the text at the start of `rect` (or centred), centred vertically; the width it took.
double draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
            const QColor &color, Qt::Alignment alignment = Qt::AlignLeft);
// The same for a text that changes from frame to frame (a running count), measured and laid out
// for the frame only: a scan's thousands of passing counts would push the cells' texts out of
// the remembered layouts and widths, and the last of them would stay there, scattered over
// the heap, long after their list has gone.
double passingWidth(const QFont &font, const QString &text);
double drawPassing(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                   const QColor &color);
} // namespace painted_text
