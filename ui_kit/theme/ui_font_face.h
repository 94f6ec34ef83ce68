#pragma once

#include <QString>

// One setting of the variation axes of the kit's font. Qt cannot set variation axes, so each
// setting the text styles use is shipped as a static face of its own family, cut from the
// variable font by scripts/make_kit_fonts.py; the axes a style does not name keep the font's
// defaults. A face outside that list falls back to the face of the nearest weight at the
// default width.
struct UiFontFace {
    int wght = 400;
    int wdth = 100;
    int xtra = 468;
    int ytde = -203;

    // The family the face is registered under, e.g. "RobotoFlex 700 40".
    QString family() const;
    // The family to fall back to when this face has no cut of its own: the shipped face of the
    // nearest weight at the default width (the heavier one of two equally near).
    QString fallbackFamily() const;

    bool operator==(const UiFontFace &) const = default;

    // The last family of every text: the kit's faces cover Latin and Cyrillic only, and Chinese
    // must not depend on whatever CJK font another package happened to bring.
    static constexpr const char *chineseFamily = "WenQuanYi Micro Hei";
};

// Registers the kit's fonts (text faces and the icon font) with Qt once.
void loadUiKitFonts();

// The family of the icon font.
QString uiIconFontFamily();
