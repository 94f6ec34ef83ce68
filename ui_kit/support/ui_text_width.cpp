#include "support/ui_text_width.h"

#include "support/ui_recent_cache.h"

#include <QFontMetricsF>
#include <QHashFunctions>

namespace {

// Fonts compared as they are, not by QFont::key(), which writes the whole font out as text, and
// hashed by the parts that tell a list's few fonts apart, not by their families' names.
struct Key {
    QString text;
    QFont font;
    bool operator==(const Key &) const = default;
};

struct KeyHash {
    size_t operator()(const Key &key) const
    {
        return qHashMulti(0, key.text, key.font.pointSizeF(), key.font.pixelSize(), key.font.weight());
    }
};

} // namespace

double uiTextWidth(const QFont &font, const QString &text)
{
    static UiRecentCache<Key, double, KeyHash> widths(2048);
    return widths.get({text, font}, [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}
