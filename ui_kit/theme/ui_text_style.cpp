#include "theme/ui_text_style.h"

#include <QGuiApplication>
#include <QScreen>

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

QFont UiTextStyle::font(double scale, const QFont &base) const
{
    loadUiKitFonts();
    QFont result = base;
    if (face) {
        result.setFamilies({face->family(), face->fallbackFamily()});
        result.setWeight(QFont::Weight(face->wght));
    }
    if (fontSize)
        result.setPointSizeF(pointsForPixels(*fontSize * scale));
    if (letterSpacing)
        result.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing * scale);
    return result;
}

std::optional<double> UiTextStyle::lineHeight(double scale) const
{
    if (!fontSize || !height)
        return std::nullopt;
    return *fontSize * *height * scale;
}
