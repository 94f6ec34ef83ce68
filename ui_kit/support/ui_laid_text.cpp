#include "support/ui_laid_text.h"

#include "support/ui_recent_cache.h"
#include "support/ui_text_width.h"

#include <QFontMetricsF>
#include <QHashFunctions>

namespace {

// Fonts compared as they are, not by QFont::key(), which writes the whole font out as text.
struct Key {
    QString text;
    QFont font;
    int width;
    bool operator==(const Key &) const = default;
};

struct KeyHash {
    size_t operator()(const Key &key) const { return qHashMulti(uiFontHash(key.font), key.text, key.width); }
};

QStaticText prepared(const QString &text, const QFont &font)
{
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    return laid;
}

} // namespace

QStaticText uiLaidText(const QString &text, const QFont &font, double width)
{
    // Most texts fit, and only one that does not is measured again to be elided.
    QStaticText laid = prepared(text, font);
    if (laid.size().width() > width + 0.5)
        laid = prepared(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width + 0.5), font);
    return laid;
}

const QStaticText &uiKeptLaidText(const QString &text, const QFont &font, double width)
{
    static UiRecentCache<Key, QStaticText, KeyHash> laidOut(2048);
    return laidOut.get({text, font, static_cast<int>(width)}, [&] { return uiLaidText(text, font, width); });
}
