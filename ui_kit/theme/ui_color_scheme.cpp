/*
 * Expands a constant palette into the colour sets that controls read. Each factory pairs a palette
 * with a brightness, and the private constructor mixes all sets once, so later reads are plain
 * lookups.
 */
#include "theme/ui_color_scheme.h"

namespace {

QColor rgba(QRgb value)
{
    // fromRgba() keeps the alpha byte, which the QColor(QRgb) constructor would ignore.
    return QColor::fromRgba(value);
}

} // namespace

UiColorScheme::UiColorScheme(UiBrightness brightness, const UiColors &palette)
    : _colors(palette), _brightness(brightness)
{
    const QColor on = rgba(palette.colorDark);
    const QColor background = rgba(palette.colorWhite);
    auto set = [&](QRgb base, double x = 1.0) {
        return UiColorSet::fromColor(on, rgba(base), background, x);
    };
    // Error and danger start from the same red and are therefore identical.
    _error = set(palette.redBase);
    _danger = set(palette.redBase);
    // Grey tints fade out on the light background; a steeper curve keeps them visible.
    _neutral = set(palette.greyBase, brightness == UiBrightness::light ? 1.1 : 1.0);
    _accent = set(palette.accentBase);
    _success = set(palette.greenBase);
    _warning = set(palette.warningBase);
    _lines = UiLightningSet{rgba(palette.line1), rgba(palette.line2), rgba(palette.line3),
                            rgba(palette.line4), rgba(palette.line5)};
}

UiColorScheme UiColorScheme::light()
{
    return UiColorScheme(UiBrightness::light, UiLightColors);
}

UiColorScheme UiColorScheme::dark()
{
    return UiColorScheme(UiBrightness::dark, UiDarkColors);
}

UiColorScheme UiColorScheme::blueNight()
{
    // Counts as dark, so its neutral set uses exponent 1.0.
    return UiColorScheme(UiBrightness::dark, UiBlueNightColors);
}

UiColorSet UiColorScheme::standardSetOf(const UiColorSet &set) const
{
    // With the dark palette's accent set, main becomes 0xFFACB1B9 and tint50 the accent
    // 0xFFD19A66.
    return UiColorSet{
        .pressed = set.pressed,
        .main = text().regular(),
        .tint70 = set.tint70,
        .tint50 = set.main,
        .tint30 = set.tint30,
        .tint20 = set.tint20,
        .tint10 = set.tint10,
        .tint04 = bg().color(),
        .on = colorDark(),
        .background = colorWhite(),
    };
}
