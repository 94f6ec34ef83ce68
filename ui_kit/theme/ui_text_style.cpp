#include "theme/ui_text_style.h"

#include <QGuiApplication>
#include <QScreen>
#include <map>
#include <tuple>

namespace {

// Kit lengths are logical pixels; a font given in points takes fractional pixel sizes
// (10.5 px at scale 0.75), which an integer pixel size would round away.
double pointsForPixels(double pixels)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return pixels * 72.0 / dpi;
}

template <typename T>
void take(std::optional<T> &field, const std::optional<T> &over)
{
    if (over)
        field = over;
}

} // namespace

UiTextStyle UiTextStyle::merge(const UiTextStyle &over) const
{
    UiTextStyle merged = *this;
    take(merged.fontSize, over.fontSize);
    take(merged.height, over.height);
    take(merged.letterSpacing, over.letterSpacing);
    take(merged.face, over.face);
    take(merged.color, over.color);
    return merged;
}

QFont UiTextStyle::font(double scale) const
{
    return font(scale, std::nullopt);
}

QFont UiTextStyle::font(double scale, const QFont &base) const
{
    // Over the default font itself, it is the font made over the default.
    return font(scale, base == QFont() ? std::nullopt : std::optional(base));
}

QFont UiTextStyle::font(double scale, const std::optional<QFont> &base) const
{
    // Lists paint thousands of texts a frame in a handful of styles: a font made once and
    // shared keeps its engine, so measuring and drawing with it again costs no lookup (nor a
    // copy of the default font, asked for under a lock). The fonts made over the default font
    // are kept by their style and scale.
    using Key = std::tuple<double, double, double, int, int, int, int>;
    static std::map<Key, QFont> made;
    const Key key{fontSize.value_or(-1),  letterSpacing.value_or(-1e9), scale,
                  face ? face->wght : -1, face ? face->wdth : -1,       face ? face->xtra : -1,
                  face ? face->ytde : -1};
    if (!base)
        if (const auto found = made.find(key); found != made.end())
            return found->second;
    loadUiKitFonts();
    QFont result = base.value_or(QFont());
    // The faces' kerning draws "//" as one slash and would change what a URL or a password
    // seems to hold: every character keeps its own advance.
    result.setKerning(false);
    if (face) {
        result.setFamilies(
            {face->family(), face->fallbackFamily(), QLatin1String(UiFontFace::chineseFamily)});
        result.setWeight(QFont::Weight(face->wght));
    }
    if (fontSize)
        result.setPointSizeF(pointsForPixels(*fontSize * scale));
    if (letterSpacing)
        result.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing * scale);
    if (!base)
        made.emplace(key, result);
    return result;
}

std::optional<double> UiTextStyle::lineHeight(double scale) const
{
    if (!fontSize || !height)
        return std::nullopt;
    return *fontSize * *height * scale;
}
