#pragma once

#include <QString>
#include <vector>

// The two icon fonts the screens address by code point: a line set and a solid set.
enum class UiIconFont { line, solid };

struct UiIconGlyph {
    UiIconFont font;
    char32_t codePoint;

    bool operator==(const UiIconGlyph &) const = default;
};

constexpr UiIconGlyph lineIcon(char32_t codePoint)
{
    return {UiIconFont::line, codePoint};
}

constexpr UiIconGlyph solidIcon(char32_t codePoint)
{
    return {UiIconFont::solid, codePoint};
}

struct UiIconMapping {
    UiIconGlyph glyph; // the code point the screens use
    char32_t shipped;  // the glyph of the shipped icon font with the same meaning
    const char *meaning;
};

// The one table from the screens' code points to the shipped icon font.
const std::vector<UiIconMapping> &uiIconTable();

// The text to draw with the icon font family for `glyph`; a code point without a row in the
// table draws nothing (and is reported once), so an unknown icon never breaks a screen.
QString uiIconText(UiIconGlyph glyph);
