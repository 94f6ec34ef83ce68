/*
 * Makes the kit's text styles from literal numbers, through helpers that differ in how many axes
 * of the font face they set. No theme, scale or state takes part: each call builds its styles anew
 * at scale 1, and the scale comes in when a font or a line height is asked of the style. Colour
 * stays unset, so merging one of these over a coloured style keeps that colour.
 */
#include "theme/ui_text_styles.h"

namespace {

// A style that sets the weight axis alone (the width stays at the font's default).
UiTextStyle weightOnly(double size, double height, int wght)
{
    return UiTextStyle{.fontSize = size, .height = height, .face = UiFontFace{.wght = wght}};
}

// A style of the full axis set: weight and width, the other axes at the kit's values.
UiTextStyle fullSet(double size, double height, int wght, int wdth,
                    std::optional<double> letterSpacing = std::nullopt)
{
    return UiTextStyle{.fontSize = size,
                       .height = height,
                       .letterSpacing = letterSpacing,
                       .face = UiFontFace{.wght = wght, .wdth = wdth}};
}

// The style must already have a face, as those from fullSet do: the arrow does not make one. It is
// taken by value, so the caller's own is untouched.
UiTextStyle withFace(UiTextStyle style, int xtra, int ytde)
{
    style.face->xtra = xtra;
    style.face->ytde = ytde;
    return style;
}

// Read from a default face, so that a caller changing one of the two axes can pass the other on
// unchanged.
constexpr int kDefaultXtra = UiFontFace{}.xtra;
constexpr int kDefaultYtde = UiFontFace{}.ytde;

} // namespace

UiHeaderTextStyles UiTextStyles::header() const
{
    return {weightOnly(24, 1.25, 700), weightOnly(18, 1.11, 700), weightOnly(16, 1.25, 700)};
}

UiSubtitleTextStyles UiTextStyles::subtitle() const
{
    return {fullSet(14, 1.43, 700, 40), fullSet(12, 1.5, 700, 40),
            withFace(fullSet(10, 1.5, 700, 25), kDefaultXtra, -20)};
}

UiBodyTextStyles UiTextStyles::body() const
{
    const UiTextStyle medium = weightOnly(13, 1.46, 400);
    // The merge replaces the size alone, so small keeps the 1.46 multiple and its line shrinks
    // from 13 * 1.46 = 18.98 px to 12 * 1.46 = 17.52 px.
    return {weightOnly(14, 1.5, 400), medium, medium.merge({.fontSize = 12})};
}

UiButtonTextStyles UiTextStyles::button() const
{
    return {fullSet(14, 1.43, 700, 40), fullSet(13, 1.54, 700, 40), fullSet(12, 1.5, 700, 40),
            fullSet(10, 1.5, 700, 40)};
}

UiTagTextStyles UiTextStyles::tag() const
{
    return {fullSet(12, 1.5, 700, 40), fullSet(10, 1.5, 700, 40), fullSet(8, 1.5, 700, 40)};
}

UiInputLabelTextStyles UiTextStyles::inputLabel() const
{
    return {withFace(fullSet(11, 1.5, 500, 63), 400, kDefaultYtde)};
}

UiInputValueTextStyles UiTextStyles::inputValue() const
{
    // The height is a multiple of the size, so 18.0 / 14.0 at size 14 gives a line of 18 px.
    return {fullSet(14, 18.0 / 14.0, 600, 30)};
}

UiTextStyle UiTextStyles::value24() const
{
    return fullSet(24, 26.0 / 24.0, 700, 30);
}

UiTextStyle UiTextStyles::value18() const
{
    return fullSet(18, 20.0 / 18.0, 700, 30);
}

UiTextStyle UiTextStyles::value12() const
{
    // The spacing is in pixels, not relative to the size: 0.12 is 1 % of 12, and another size
    // needs its own number.
    return fullSet(12, 1.5, 600, 30, 0.12);
}

UiTextStyle UiTextStyles::value11() const
{
    return fullSet(11, 1.5, 700, 30);
}

UiTextStyle UiTextStyles::caption10() const
{
    return withFace(fullSet(10, 1.5, 500, 63, 0.1), 400, kDefaultYtde);
}

UiTextStyle UiTextStyles::caption9() const
{
    return withFace(fullSet(9, 1.5, 700, 63, 0.09), 400, kDefaultYtde);
}

UiTextStyle UiTextStyles::bold14() const
{
    return weightOnly(14, 1.43, 700);
}

UiTextStyle UiTextStyles::bold13() const
{
    return weightOnly(13, 1.54, 700);
}

UiTextStyle UiTextStyles::bold13Even() const
{
    return weightOnly(13, 1.5, 700);
}

UiTextStyle UiTextStyles::bold12() const
{
    return weightOnly(12, 1.67, 700);
}

UiTextStyle UiTextStyles::medium12() const
{
    return weightOnly(12, 1.67, 500);
}
