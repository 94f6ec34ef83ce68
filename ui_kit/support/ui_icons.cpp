/*
 * Translates the glyphs that the kit's code asks for into characters of the bundled icon font. One
 * table pairs each requested glyph with the code point that is shipped for it and a note on its
 * use; uiIconText() searches that table by the requested glyph and returns the shipped character
 * as text. A glyph without a row gives an empty string and a logged warning, so an icon needs its
 * row here before it can show.
 */
#include "support/ui_icons.h"

#include <QDebug>

// The table is built on the first call and stays unchanged afterwards, so callers may hold on to
// the reference. Requested glyphs are distinct, but shipped code points may repeat: "clear" and
// "error" both use 0xEB97, so a shipped code can't be traced back to a single row.
const std::vector<UiIconMapping> &uiIconTable()
{
    // Shipped glyphs are those of the line and fill styles of the bundled icon font.
    static const std::vector<UiIconMapping> table{
        {lineIcon(0xE822), 0xEA4E, "drop-down chevron"},
        {lineIcon(0xE825), 0xEA6E, "chevron to the right"},
        {lineIcon(0xE827), 0xEA78, "section chevron"},
        {lineIcon(0xEB19), 0xEB97, "clear"},
        {lineIcon(0xE9D6), 0xECB5, "password shown"},
        {lineIcon(0xE9D7), 0xECB7, "password hidden"},
        {lineIcon(0xEB00), 0xF1AF, "minus"},
        {lineIcon(0xE9A1), 0xEF77, "more actions"},
        {lineIcon(0xEC3C), 0xEB99, "close, cancel"},
        {lineIcon(0xE95A), 0xED25, "several filter variants"},
        {lineIcon(0xEBCA), 0xF1CB, "change pools"},
        {lineIcon(0xEC3B), 0xF541, "reset"},
        {lineIcon(0xEBFB), 0xECCD, "diagnostic report"},
        {lineIcon(0xEA74), 0xEF14, "locate a device"},
        {lineIcon(0xE9EC), 0xEE68, "install firmware"},
        {lineIcon(0xE9E7), 0xF24A, "update firmware, pick a file"},
        {lineIcon(0xE9F3), 0xED37, "restore firmware"},
        {lineIcon(0xEC48), 0xEC2A, "remove"},
        {lineIcon(0xEB3D), 0xEFD8, "pause"},
        {lineIcon(0xEB4F), 0xF00B, "resume"},
        {lineIcon(0xEB7D), 0xF080, "restart"},
        {lineIcon(0xEB5B), 0xF126, "reboot"},
        {lineIcon(0xEBAA), 0xEED0, "password, security"},
        {lineIcon(0xEB6F), 0xEE6F, "API key"},
        {lineIcon(0xEA35), 0xECD5, "clone"},
        {lineIcon(0xE7C0), 0xECD3, "copy to the clipboard"},
        {lineIcon(0xEAD2), 0xEED2, "unlock"},
        {lineIcon(0xEC20), 0xF04C, "discover, refresh"},
        {lineIcon(0xE98C), 0xF064, "update statistics"},
        {lineIcon(0xEB81), 0xF33F, "conditional restart"},
        {lineIcon(0xEAAF), 0xF181, "several tasks"},
        {lineIcon(0xE8C9), 0xEEAB, "metrics"},
        {lineIcon(0xE8D3), 0xEC9D, "presets"},
        {lineIcon(0xE8C0), 0xEDCF, "network, switch pool"},
        {lineIcon(0xEA50), 0xF21B, "operations"},
        {lineIcon(0xE8D5), 0xEBF0, "firmware"},
        {lineIcon(0xE8D2), 0xEB7B, "check, confirm"},
        {lineIcon(0xEA1D), 0xED6A, "folder"},
        {lineIcon(0xE8D1), 0xEB89, "select all"},
        {lineIcon(0xEBF2), 0xEB7F, "deselect all"},
        {lineIcon(0xE9C8), 0xEE59, "information"},
        {lineIcon(0xE9C6), 0xECA1, "warning"},
        {lineIcon(0xEA9E), 0xEDBD, "threads"},
        {lineIcon(0xE948), 0xEEEA, "detect automatically"},
        {lineIcon(0xEB6B), 0xF0E0, "device model"},
        {solidIcon(0xE836), 0xEB7A, "check mark"},
        {lineIcon(0xE700), 0xF0D1, "search"},
        {lineIcon(0xE701), 0xEA60, "back"},
        {lineIcon(0xE702), 0xEA76, "arrow up"},
        {lineIcon(0xE703), 0xEA4C, "arrow down"},
        {lineIcon(0xE704), 0xF307, "enter key"},
        {lineIcon(0xE705), 0xF0E6, "settings"},
        {lineIcon(0xE706), 0xEB81, "success"},
        {lineIcon(0xE707), 0xEB97, "error"},
        {lineIcon(0xE708), 0xF24C, "drop files"},
        {lineIcon(0xE709), 0xECEF, "details"},
        {lineIcon(0xE70A), 0xF36D, "seasonal decorations"},
        {lineIcon(0xE70B), 0xEC0C, "support"},
        {lineIcon(0xE70C), 0xF0B1, "save"},
        {lineIcon(0xE70D), 0xEB07, "failed view"},
        {lineIcon(0xE70E), 0xEC5A, "new version"},
    };
    return table;
}

QString uiIconText(UiIconGlyph glyph)
{
    for (const UiIconMapping &row : uiIconTable()) {
        // The first matching row wins, so a second row for the same glyph would have no effect.
        // For example, lineIcon(0xE700) yields the single character U+F0D1. The length 1 in the
        // conversion matters, because the code point is a lone value with no terminating zero
        // after it.
        if (row.glyph == glyph)
            return QString::fromUcs4(&row.shipped, 1);
    }
    // Prints the requested code point, the one to look for in the table's first column. Nothing
    // remembers a failed lookup, so each further call for that glyph logs again.
    qWarning("UI kit: no icon for code point 0x%X", unsigned(glyph.codePoint));
    return {};
}
