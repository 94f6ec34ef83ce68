#pragma once

#include <QColor>
#include <map>

// `main` with its alpha replaced by `alpha` (0 … 1), composited source-over onto `over`.
QColor alphaBlend(const QColor &main, double alpha, const QColor &over);

// The colour a fraction `t` (0 … 1) of the way from `from` to `to`, alpha included.
QColor lerpColor(const QColor &from, const QColor &to, double t);

// The 32-bit ARGB value of a colour, each float component rounded to 8 bits.
quint32 colorValue(const QColor &color);

// The framework swatch of a colour set: a primary value and the shades 50 … 900.
struct UiMaterialColor {
    quint32 primary;
    std::map<int, QColor> shades;
};

// Ten shades of one base colour for the idle, hovered, pressed, selected and tinted states of
// a control: tints blend the base colour over the background, `pressed` over the on colour.
struct UiColorSet {
    QColor pressed;
    QColor main;
    QColor tint70;
    QColor tint50;
    QColor tint30;
    QColor tint20;
    QColor tint10;
    QColor tint04;
    QColor on;
    QColor background;

    // Each slot's base alpha is raised to the power `x`.
    static UiColorSet fromColor(const QColor &on, const QColor &main, const QColor &background, double x);

    UiMaterialColor toMaterialColor() const;

    bool operator==(const UiColorSet &) const = default;
};

// The lines of a palette: line1 is the default border and divider colour, line2 its hover.
struct UiLightningSet {
    QColor line1;
    QColor line2;
    QColor line3;
    QColor line4;
    QColor line5;

    bool operator==(const UiLightningSet &) const = default;
};
