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

    const UiColors &colors() const { return _colors; }
    UiBrightness brightness() const { return _brightness; }
    UiBgColors bg() const { return UiBgColors(_colors); }
    UiTextColors text() const { return UiTextColors(_colors); }
    QColor colorWhite() const { return QColor::fromRgba(_colors.colorWhite); }
    QColor colorDark() const { return QColor::fromRgba(_colors.colorDark); }

    const UiColorSet &error() const { return _error; }
    const UiColorSet &danger() const { return _danger; }
    const UiColorSet &neutral() const { return _neutral; }
    const UiColorSet &accent() const { return _accent; }
    const UiColorSet &success() const { return _success; }
    const UiColorSet &warning() const { return _warning; }
    const UiLightningSet &lines() const { return _lines; }

    // The "standard" variant of `set` for neutral controls: regular text colour at rest, the
    // set's full colour in `tint50` (what such controls turn to on hover), the plain section
    // background in `tint04`.
    UiColorSet standardSetOf(const UiColorSet &set) const;

private:
    UiColorScheme(UiBrightness brightness, const UiColors &palette);

    UiColors _colors;
    UiBrightness _brightness;
    UiColorSet _error;
    UiColorSet _danger;
    UiColorSet _neutral;
    UiColorSet _accent;
    UiColorSet _success;
    UiColorSet _warning;
    UiLightningSet _lines;
};
