#pragma once

#include "theme/ui_color_set.h"
#include "theme/ui_colors.h"

enum class UiBrightness { light, dark };

// A palette with its text and background colours, six colour sets derived from its base
// colours and its line colours. Every set is mixed from the palette's own contrast colour
// (`colorDark`) and background (`colorWhite`).
class UiColorScheme {
public:
    static UiColorScheme light();
    static UiColorScheme dark();
    static UiColorScheme blueNight();

    const UiColors &colors() const { return m_colors; }
    UiBrightness brightness() const { return m_brightness; }
    UiBgColors bg() const { return UiBgColors(m_colors); }
    UiTextColors text() const { return UiTextColors(m_colors); }
    QColor colorWhite() const { return QColor::fromRgba(m_colors.colorWhite); }
    QColor colorDark() const { return QColor::fromRgba(m_colors.colorDark); }

    const UiColorSet &error() const { return m_error; }
    const UiColorSet &danger() const { return m_danger; }
    const UiColorSet &neutral() const { return m_neutral; }
    const UiColorSet &accent() const { return m_accent; }
    const UiColorSet &success() const { return m_success; }
    const UiColorSet &warning() const { return m_warning; }
    const UiLightningSet &lines() const { return m_lines; }

    // The "standard" variant of `set` for neutral controls: regular text colour at rest, the
    // set's full colour in `tint50` (what such controls turn to on hover), the plain section
    // background in `tint04`.
    UiColorSet standardSetOf(const UiColorSet &set) const;

private:
    UiColorScheme(UiBrightness brightness, const UiColors &palette);

    UiColors m_colors;
    UiBrightness m_brightness;
    UiColorSet m_error;
    UiColorSet m_danger;
    UiColorSet m_neutral;
    UiColorSet m_accent;
    UiColorSet m_success;
    UiColorSet m_warning;
    UiLightningSet m_lines;
};
