#include "support/ui_text_width.h"

#include "support/ui_recent_cache.h"

#include <QFontMetricsF>
#include <QHashFunctions>

namespace {

// Fonts compared as they are, not by QFont::key(), which writes the whole font out as text.
struct Key {
    QString text;
    QFont font;
    bool operator==(const Key &) const = default;
};

struct KeyHash {
    size_t operator()(const Key &key) const { return qHashMulti(uiFontHash(key.font), key.text); }
};

} // namespace

double uiTextWidth(const QFont &font, const QString &text)
{
    static UiRecentCache<Key, double, KeyHash> widths(2048);
    return widths.get({text, font}, [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

size_t uiFontHash(const QFont &font)
{
    return qHashMulti(0, font.pointSizeF(), font.pixelSize(), font.weight());
}
