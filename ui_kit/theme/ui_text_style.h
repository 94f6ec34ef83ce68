#pragma once

#include "theme/ui_font_face.h"

#include <QColor>
#include <QFont>
#include <optional>

// A text style of the kit: every field is optional so that a style can be merged over another
// (the fields it sets win), as text styles inherit from the surrounding one.
struct UiTextStyle {
    std::optional<double> fontSize;      // logical pixels at scale 1
    std::optional<double> height;        // line height as a multiple of the font size
    std::optional<double> letterSpacing; // logical pixels at scale 1
    std::optional<UiFontFace> face;
    std::optional<QColor> color;

    // This style with every field that `over` sets replaced by `over`'s value.
    UiTextStyle merge(const UiTextStyle &over) const;

    // The font at the theme's text scale; unset fields fall back to `base`, or to the
    // application's default font.
    QFont font(double scale) const;
    QFont font(double scale, const QFont &base) const;

    // The height of one line at the scale, or absent when the style sets no line height.
    std::optional<double> lineHeight(double scale) const;

    bool operator==(const UiTextStyle &) const = default;

private:
    QFont font(double scale, const std::optional<QFont> &base) const;
};
