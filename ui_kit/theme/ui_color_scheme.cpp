#include "theme/ui_color_scheme.h"

namespace {

QColor rgba(QRgb value)
{
    return QColor::fromRgba(value);
}

} // namespace

UiColorScheme::UiColorScheme(UiBrightness brightness, const UiColors &palette)
    : m_colors(palette), m_brightness(brightness)
{
    const QColor on = rgba(palette.colorDark);
    const QColor background = rgba(palette.colorWhite);
    auto set = [&](QRgb base, double x = 1.0) {
        return UiColorSet::fromColor(on, rgba(base), background, x);
    };
    m_error = set(palette.redBase);
    m_danger = set(palette.redBase);
    // Grey tints fade out on the light background; a steeper curve keeps them visible.
    m_neutral = set(palette.greyBase, brightness == UiBrightness::light ? 1.1 : 1.0);
    m_accent = set(palette.accentBase);
    m_success = set(palette.greenBase);
    m_warning = set(palette.warningBase);
    m_lines = UiLightningSet{rgba(palette.line1), rgba(palette.line2), rgba(palette.line3),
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
    return UiColorScheme(UiBrightness::dark, UiBlueNightColors);
}

UiColorSet UiColorScheme::standardSetOf(const UiColorSet &set) const
{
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
