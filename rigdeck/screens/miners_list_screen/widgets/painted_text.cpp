#include "screens/miners_list_screen/widgets/painted_text.h"

#include "support/ui_recent_cache.h"
#include "support/ui_text_width.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>

namespace {

// Fonts compared as they are, not by QFont::key(), which writes the whole font out as text.
struct Key {
    QString text;
    QFont font;
    int width;
    bool operator==(const Key &) const = default;
};

struct KeyHash {
    size_t operator()(const Key &key) const { return qHashMulti(0, key.text, key.font, key.width); }
};

QStaticText prepared(const QString &text, const QFont &font)
{
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    return laid;
}

// Laid out as it is first; most texts fit, and only one that does not is elided.
QStaticText fitted(const QString &text, const QFont &font, double width)
{
    QStaticText laid = prepared(text, font);
    if (laid.size().width() > width + 0.5)
        laid = prepared(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width + 0.5), font);
    return laid;
}

double drawLaid(QPainter &painter, const QRectF &rect, const QStaticText &shown, const QFont &font,
                const QColor &color, Qt::Alignment alignment)
{
    const QSizeF size = shown.size();
    double x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - size.width() / 2;
    else if (alignment & Qt::AlignRight)
        x = rect.right() - size.width();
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
    static UiRecentCache<Key, QStaticText, KeyHash> laidOut(2048);
    const QStaticText &shown = laidOut.get({text, font, static_cast<int>(rect.width())},
                                           [&] { return fitted(text, font, rect.width()); });
    return drawLaid(painter, rect, shown, font, color, alignment);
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
    return drawLaid(painter, rect, fitted(text, font, rect.width()), font, color, Qt::AlignLeft);
}
