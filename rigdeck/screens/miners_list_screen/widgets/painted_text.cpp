#include "screens/miners_list_screen/widgets/painted_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <functional>
#include <unordered_map>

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

// Bounded: a screenful of texts comes back at once.
template <typename Value>
Value &cached(std::unordered_map<Key, Value, KeyHash> &cache, Key key, const std::function<Value()> &make)
{
    auto found = cache.find(key);
    if (found == cache.end()) {
        if (cache.size() >= 4096)
            cache.clear();
        found = cache.emplace(std::move(key), make()).first;
    }
    return found->second;
}

} // namespace

QFont painted_text::font(const UiTheme &theme, const UiTextStyle &style)
{
    return style.font(theme.size().scale());
}

double painted_text::width(const QFont &font, const QString &text)
{
    static std::unordered_map<Key, double, KeyHash> widths;
    return cached<double>(widths, {text, font, 0},
                          [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

double painted_text::draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
                          const QColor &color, Qt::Alignment alignment)
{
    if (text.isEmpty() || rect.width() <= 0)
        return 0;
    static std::unordered_map<Key, QStaticText, KeyHash> laidOut;
    const QStaticText &shown =
        cached<QStaticText>(laidOut, {text, font, static_cast<int>(rect.width())}, [&] {
            const QFontMetricsF metrics(font);
            QStaticText laid(metrics.elidedText(text, Qt::ElideRight, rect.width() + 0.5));
            laid.setTextFormat(Qt::PlainText);
            laid.setPerformanceHint(QStaticText::AggressiveCaching);
            laid.prepare(QTransform(), font);
            return laid;
        });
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
