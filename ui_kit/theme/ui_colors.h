/*
 * Holds the raw colour values of the light, dark and blue night palettes as compile-time
 * constants. UiTextColors and UiBgColors turn groups of those values into QColor on each call, and
 * UiColorScheme creates them on demand from its own palette copy. All entries are ARGB with the
 * alpha byte first, and all are fully opaque.
 */
#pragma once

#include <QColor>

// One of the kit's three constant palettes. Every palette-dependent colour of the GUI is read
// from one of these through a UiColorScheme; controls never hold colours of their own.
struct UiColors {
    QRgb textPrimary;
    QRgb textRegular;
    QRgb textSecondary;
    QRgb textPlaceholder;
    QRgb textDisabled;
    QRgb bgColor;
    // Becomes the surface role, and so the window, base and button colour of the Qt palette.
    QRgb bgPageColor;
    // Background of drawers and tool tips.
    QRgb bgOverlayColor;
    QRgb bgDark;
    // The background that tints are mixed over, not necessarily white: in the dark palette it is
    // 0xFF2C3039.
    QRgb colorWhite;
    // The contrast colour that pressed shades are mixed over; it is pure white in both dark
    // palettes.
    QRgb colorDark;
    // Source of both the error and the danger set.
    QRgb redBase;
    QRgb greyBase;
    QRgb greenBase;
    QRgb accentBase;
    // Equal to the accent in the light and dark palettes but separate in blue night, so the two
    // are not interchangeable.
    QRgb warningBase;
    QRgb errorBackground;
    QRgb line1;
    QRgb line2;
    QRgb line3;
    QRgb line4;
    QRgb line5;
};

// Designated initialisers must follow the declaration order of the fields. A field left out would
// silently become 0, which is transparent black.
inline constexpr UiColors UiLightColors{
    .textPrimary = 0xFF435270,
    .textRegular = 0xFF697896,
    .textSecondary = 0xFF697896,
    .textPlaceholder = 0xFFA4B0C1,
    .textDisabled = 0xFFC7CAD1,
    .bgColor = 0xFFF5F8FF,
    .bgPageColor = 0xFFEEF1F7,
    .bgOverlayColor = 0xFFFBFBFB,
    .bgDark = 0xFFE3E6ED,
    .colorWhite = 0xFFF9F9F9,
    .colorDark = 0xFF2C2F3A,
    .redBase = 0xFFE44E53,
    .greyBase = 0xFFBDC9DB,
    .greenBase = 0xFF52CB64,
    .accentBase = 0xFFFEA90B,
    .warningBase = 0xFFFEA90B,
    .errorBackground = 0xFFF8E9E9,
    .line1 = 0xFFE0E6F0,
    .line2 = 0xFFD4D7DE,
    .line3 = 0xFFCDD0D6,
    .line4 = 0xFFE4E7ED,
    .line5 = 0xFFEBEEF5,
};

inline constexpr UiColors UiDarkColors{
    .textPrimary = 0xFFE2E5E9,
    .textRegular = 0xFFACB1B9,
    .textSecondary = 0xFF737D8C,
    .textPlaceholder = 0xFF596373,
    .textDisabled = 0xFF434B56,
    .bgColor = 0xFF252A31,
    .bgPageColor = 0xFF21252A,
    .bgOverlayColor = 0xFF2C3139,
    .bgDark = 0xFF1D2125,
    .colorWhite = 0xFF2C3039,
    .colorDark = 0xFFFFFFFF,
    .redBase = 0xFFE06C75,
    .greyBase = 0xFF9297A0,
    .greenBase = 0xFF00AD74,
    .accentBase = 0xFFD19A66,
    .warningBase = 0xFFD19A66,
    .errorBackground = 0xFF3E373F,
    .line1 = 0xFF373D48,
    .line2 = 0xFF4D5665,
    .line3 = 0xFF636E82,
    .line4 = 0xFF313640,
    .line5 = 0xFF2A2F37,
};

// Shares its red, grey, green and warning bases and line2 to line5 with the dark palette by
// repeating the values, so a change meant for both has to be made twice.
inline constexpr UiColors UiBlueNightColors{
    .textPrimary = 0xFFDCDFE5,
    .textRegular = 0xFFACB1B9,
    .textSecondary = 0xFF6C7684,
    .textPlaceholder = 0xFF4D596A,
    .textDisabled = 0xFFC0C4CC,
    .bgColor = 0xFF12232B,
    .bgPageColor = 0xFF0E1D25,
    .bgOverlayColor = 0xFF152832,
    .bgDark = 0xFF1D2125,
    .colorWhite = 0xFF112832,
    .colorDark = 0xFFFFFFFF,
    .redBase = 0xFFE06C75,
    .greyBase = 0xFF9297A0,
    .greenBase = 0xFF00AD74,
    .accentBase = 0xFF84CAE4,
    .warningBase = 0xFFD19A66,
    .errorBackground = 0xFF262F39,
    .line1 = 0xFF2C353A,
    .line2 = 0xFF4D5665,
    .line3 = 0xFF636E82,
    .line4 = 0xFF313640,
    .line5 = 0xFF2A2F37,
};

// The text colours of a palette.
class UiTextColors {
public:
    // Copies the palette, so the object stays valid after the scheme that made it is gone.
    explicit UiTextColors(const UiColors &colors) : _colors(colors) { }

    QColor primary() const { return QColor::fromRgba(_colors.textPrimary); }
    QColor regular() const { return QColor::fromRgba(_colors.textRegular); }
    QColor secondary() const { return QColor::fromRgba(_colors.textSecondary); }
    QColor placeholder() const { return QColor::fromRgba(_colors.textPlaceholder); }
    QColor disabled() const { return QColor::fromRgba(_colors.textDisabled); }

private:
    UiColors _colors;
};

// The background colours of a palette.
class UiBgColors {
public:
    // Holds a copy for the same reason as UiTextColors.
    explicit UiBgColors(const UiColors &colors) : _colors(colors) { }

    QColor color() const { return QColor::fromRgba(_colors.bgColor); }
    QColor pageColor() const { return QColor::fromRgba(_colors.bgPageColor); }
    QColor overlayColor() const { return QColor::fromRgba(_colors.bgOverlayColor); }
    QColor dark() const { return QColor::fromRgba(_colors.bgDark); }

private:
    UiColors _colors;
};
