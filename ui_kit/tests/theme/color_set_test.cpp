/*
 * Pins the colour arithmetic behind the palettes: blending one colour over another, deriving a set
 * of shades from a main colour, and choosing a set for a status. Blends and sets are first checked
 * against literal results, because later tests use alphaBlend and UiColorSet::fromColor to build
 * their expected values. An error in the arithmetic can pass there and shows in the literal cases.
 */
#include "support/kit_enum_text.h"
#include "theme/ui_color_scheme.h"
#include "theme/ui_status.h"
#include "theme/ui_theme.h"

#include <gtest/gtest.h>

namespace {

// fromRgba keeps the alpha byte; a QColor built straight from a QRgb would be opaque, and the
// cases with transparent colours would lose their point.
QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

struct BlendCase {
    QRgb main;
    double alpha;
    QRgb over;
    QRgb expected;
};

TEST(AlphaBlend, MixesEightBitChannelsAndTruncates)
{
    // Alpha becomes n of 255, then over an opaque colour each channel is (main × n + over × (255 −
    // n)) / 255, cut off. Green in the first row: (169 × 128 + 249 × 127) / 255 = 208.8, which
    // gives 208 = 0xD0, not 209.
    const BlendCase cases[] = {
        {0xFFFEA90B, 0.5, 0xFFF9F9F9, 0xFFFBD081},   // alpha rounds to 128
        {0xFFFEA90B, 0.105, 0xFFF9F9F9, 0xFFF9F0DF}, // 26.775 rounds to 27
        {0xFFFEA90B, 0.0, 0xFFF9F9F9, 0xFFF9F9F9},   {0xFFFEA90B, 1.0, 0xFFF9F9F9, 0xFFFEA90B},
        {0x00FEA90B, 1.0, 0xFFF9F9F9, 0xFFFEA90B}, // the main colour's own alpha is replaced
        {0xFFFF0000, 0.5, 0x00000000, 0x80FF0000}, // over a transparent colour
    };
    for (const BlendCase &c : cases)
        EXPECT_EQ(alphaBlend(argb(c.main), c.alpha, argb(c.over)).rgba(), c.expected)
            << std::hex << c.main << " at " << c.alpha;
}

TEST(UiColorSet, SlotsBlendTheMainColourAtTheirAlphas)
{
    // Pressed moves towards the on colour, the tints towards the background. Accent's red when
    // pressed: 0.8 × 255 = 204, and (254 × 204 + 44 × 51) / 255 = 212 = 0xD4. An exponent above 1
    // lowers alphas between 0 and 1, which takes the shades further from the main colour.
    struct Case {
        const char *name;
        QRgb main;
        double x;
        QRgb pressed, tint70, tint50, tint10;
    };
    // Light palette: on colour 0xFF2C2F3A, background 0xFFF9F9F9.
    const Case cases[] = {
        {"accent", 0xFFFEA90B, 1.0, 0xFFD49014, 0xFFFCC051, 0xFFFBD081, 0xFFF9F0DF},
        // Grey with exponent 1.1: alphas 0.8^1.1 ≈ 0.7823 and 0.7^1.1 ≈ 0.6755.
        {"neutral", 0xFFBDC9DB, 1.1, 0xFF9DA7B7, 0xFFD0D8E4, 0xFFDDE2EB, 0xFFF4F5F6},
    };
    for (const Case &c : cases) {
        // The order is on colour, main, background. All three are QColor, so a swap compiles and
        // shows in the values alone.
        const UiColorSet set = UiColorSet::fromColor(argb(0xFF2C2F3A), argb(c.main), argb(0xFFF9F9F9), c.x);
        EXPECT_EQ(set.pressed.rgba(), c.pressed) << c.name;
        EXPECT_EQ(set.main.rgba(), c.main) << c.name;
        EXPECT_EQ(set.tint70.rgba(), c.tint70) << c.name;
        EXPECT_EQ(set.tint50.rgba(), c.tint50) << c.name;
        EXPECT_EQ(set.tint10.rgba(), c.tint10) << c.name;
        EXPECT_EQ(set.on.rgba(), 0xFF2C2F3Au) << c.name;
        EXPECT_EQ(set.background.rgba(), 0xFFF9F9F9u) << c.name;
    }
}

TEST(UiColorSet, MaterialSwatchRunsTowardsBackgroundThenTowardsOnColour)
{
    const UiColorScheme scheme = UiColorScheme::light();
    const UiColorSet &accent = scheme.accent();
    const UiMaterialColor swatch = accent.toMaterialColor();

    EXPECT_EQ(swatch.primary, 0xFFFEA90Bu);
    // Shade 50 keeps 0.9 of the main colour and 400 keeps 0.2, so here the shades grow lighter
    // from 50 to 400; the last check of the test relies on that.
    const std::pair<int, double> towardsBackground[] = {
        {50, 0.9}, {100, 0.8}, {200, 0.6}, {300, 0.4}, {400, 0.2}};
    for (auto [shade, alpha] : towardsBackground)
        EXPECT_EQ(swatch.shades.at(shade), alphaBlend(accent.main, alpha, accent.background));
    EXPECT_EQ(swatch.shades.at(500), accent.main);
    const std::pair<int, double> towardsOn[] = {{600, 0.8}, {700, 0.6}, {800, 0.4}, {900, 0.2}};
    for (auto [shade, alpha] : towardsOn)
        EXPECT_EQ(swatch.shades.at(shade), alphaBlend(accent.main, alpha, accent.on));
    EXPECT_LT(swatch.shades.at(50).lightness(), swatch.shades.at(400).lightness());
}

TEST(UiColorScheme, AccentAndWarningDifferOnlyInBlueNight)
{
    // Code that takes accent where warning is meant looks right under light and dark; blueNight
    // tells the two apart.
    EXPECT_EQ(UiColorScheme::light().accent(), UiColorScheme::light().warning());
    EXPECT_EQ(UiColorScheme::dark().accent(), UiColorScheme::dark().warning());
    EXPECT_NE(UiColorScheme::blueNight().accent(), UiColorScheme::blueNight().warning());
}

TEST(UiColorScheme, NeutralUsesTheSteeperCurveOnlyForLightBrightness)
{
    struct Case {
        UiColorScheme scheme;
        double x;
    };
    const Case cases[] = {
        {UiColorScheme::light(), 1.1}, {UiColorScheme::dark(), 1.0}, {UiColorScheme::blueNight(), 1.0}};
    for (const Case &c : cases) {
        const UiColorSet expected = UiColorSet::fromColor(
            c.scheme.colorDark(), argb(c.scheme.colors().greyBase), c.scheme.colorWhite(), c.x);
        EXPECT_EQ(c.scheme.neutral(), expected);
        EXPECT_EQ(c.scheme.error(), c.scheme.danger());
    }
}

TEST(UiColorScheme, PaletteColoursKeepTheirArgbValue)
{
    const UiColorScheme scheme = UiColorScheme::light();
    EXPECT_EQ(colorValue(scheme.text().regular()), 0xFF697896u);
    EXPECT_EQ(colorValue(scheme.bg().overlayColor()), 0xFFFBFBFBu);
    // The alpha byte is 0.4 × 255 = 102 = 0x66.
    EXPECT_EQ(colorValue(QColor::fromRgbF(0, 0, 0, 0.4f)), 0x66000000u);
}

TEST(UiStatus, MapsEachStatusToItsSetAndBuildsTheStandardSet)
{
    const UiThemePtr theme = UiTheme::dark(1);
    const UiColorScheme &scheme = theme->colorScheme();
    EXPECT_EQ(uiStatusColorSet(UiStatus::info, *theme), scheme.neutral());
    EXPECT_EQ(uiStatusColorSet(UiStatus::primary, *theme), scheme.accent());
    EXPECT_EQ(uiStatusColorSet(UiStatus::success, *theme), scheme.success());
    EXPECT_EQ(uiStatusColorSet(UiStatus::warning, *theme), scheme.warning());
    EXPECT_EQ(uiStatusColorSet(UiStatus::error, *theme), scheme.error());

    // The standard set is put together from several places: its tint50 is neutral's full main
    // colour, not neutral's tint50.
    const UiColorSet standard = uiStatusColorSet(UiStatus::standard, *theme);
    EXPECT_EQ(standard.main, scheme.text().regular());
    EXPECT_EQ(standard.tint50, scheme.neutral().main);
    EXPECT_EQ(standard.tint70, scheme.neutral().tint70);
    EXPECT_EQ(standard.tint04, scheme.bg().color());
    EXPECT_EQ(standard.on, scheme.colorDark());
    EXPECT_EQ(standard.background, scheme.colorWhite());

    EXPECT_EQ(kitEnumText(UiStatus::error), "UiStatus.error");
}

} // namespace
