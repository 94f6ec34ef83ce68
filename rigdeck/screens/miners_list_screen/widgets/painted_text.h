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
} // namespace painted_text
