/*
 * Does the colour arithmetic of the kit. Colour sets and swatches are both built by repeated
 * alphaBlend() calls on 8-bit channels, while lerpColor() interpolates float channels.
 */
#include "theme/ui_color_set.h"

#include <cmath>

QColor alphaBlend(const QColor &main, double alpha, const QColor &over)
{
    // Integer arithmetic of the 8-bit channels, as the framework blends: the alpha is rounded
    // to 8 bits first and each mixed channel is truncated.
    const int a = int(std::lround(alpha * 255.0));
    if (a == 0)
        return over;
    const int inverse = 255 - a;
    const int backAlpha = over.alpha();
    if (backAlpha == 255) {
        auto mix = [&](int fg, int bg) { return (a * fg + inverse * bg) / 255; };
        return QColor(mix(main.red(), over.red()), mix(main.green(), over.green()),
                      mix(main.blue(), over.blue()), 255);
    }
    // For a translucent backdrop the weighted sum is divided by the resulting alpha, as QColor
    // channels are not premultiplied. With both alphas at 128 the result is 128 + 63 = 191.
    const int outAlpha = a + backAlpha * inverse / 255;
    auto mix = [&](int fg, int bg) {
        return outAlpha == 0 ? 0 : (fg * a + bg * backAlpha * inverse / 255) / outAlpha;
    };
    return QColor(mix(main.red(), over.red()), mix(main.green(), over.green()), mix(main.blue(), over.blue()),
                  outAlpha);
}

quint32 colorValue(const QColor &color)
{
    auto channel = [](float component) { return quint32(std::lround(component * 255.0f)) & 0xFF; };
    return channel(color.alphaF()) << 24 | channel(color.redF()) << 16 | channel(color.greenF()) << 8 |
           channel(color.blueF());
}

UiColorSet UiColorSet::fromColor(const QColor &on, const QColor &main, const QColor &background, double x)
{
    // With x = 1 the base alpha is used as it is; x = 1.1 turns 0.5 into about 0.47.
    auto tint = [&](double base) { return alphaBlend(main, std::pow(base, x), background); };
    return UiColorSet{
        .pressed = alphaBlend(main, std::pow(0.8, x), on),
        .main = main,
        .tint70 = tint(0.7),
        .tint50 = tint(0.5),
        .tint30 = tint(0.3),
        .tint20 = tint(0.2),
        // 0.105, not 0.1: the lightest tint that still reads as coloured on every palette.
        .tint10 = tint(0.105),
        .tint04 = tint(0.04),
        .on = on,
        .background = background,
    };
}

UiMaterialColor UiColorSet::toMaterialColor() const
{
    // Shades 50 to 400 move from the main colour towards the background, 600 to 900 towards the on
    // colour; 500 is unmixed.
    return UiMaterialColor{
        .primary = colorValue(main),
        .shades =
            {
                {50, alphaBlend(main, 0.9, background)},
                {100, alphaBlend(main, 0.8, background)},
                {200, alphaBlend(main, 0.6, background)},
                {300, alphaBlend(main, 0.4, background)},
                {400, alphaBlend(main, 0.2, background)},
                {500, main},
                {600, alphaBlend(main, 0.8, on)},
                {700, alphaBlend(main, 0.6, on)},
                {800, alphaBlend(main, 0.4, on)},
                {900, alphaBlend(main, 0.2, on)},
            },
    };
}

QColor lerpColor(const QColor &from, const QColor &to, double t)
{
    auto channel = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}
