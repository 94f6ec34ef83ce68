/*
 * Names the glyphs that the frame and the common views draw, so that a widget asks for
 * AppIcons::drop, say, and not for a bare code. The values are built at compile time, through
 * lineIcon for outlined shapes and solidIcon for the one exception. The codes lie in Unicode's
 * private use area, where the standard assigns no characters, so a code means something only with
 * the icon font that holds its glyph.
 */
#pragma once

#include "support/ui_icons.h"

// The icons of the application's frame and common views.
namespace AppIcons {
// As inline constants these may be defined in a header: the sources that include it share one
// object for each name.
inline constexpr UiIconGlyph search = lineIcon(0xE700);
inline constexpr UiIconGlyph back = lineIcon(0xE701);
inline constexpr UiIconGlyph arrowUp = lineIcon(0xE702);
inline constexpr UiIconGlyph arrowDown = lineIcon(0xE703);
inline constexpr UiIconGlyph enter = lineIcon(0xE704);
inline constexpr UiIconGlyph settings = lineIcon(0xE705);
inline constexpr UiIconGlyph success = lineIcon(0xE706);
inline constexpr UiIconGlyph error = lineIcon(0xE707);
inline constexpr UiIconGlyph drop = lineIcon(0xE708);
inline constexpr UiIconGlyph details = lineIcon(0xE709);
inline constexpr UiIconGlyph egg = lineIcon(0xE70A);
inline constexpr UiIconGlyph support = lineIcon(0xE70B);
inline constexpr UiIconGlyph save = lineIcon(0xE70C);
inline constexpr UiIconGlyph failedView = lineIcon(0xE70D);
inline constexpr UiIconGlyph newVersion = lineIcon(0xE70E);
// The codes above run without a gap from 0xE700 to 0xE70E. From here on they jump about, so a code
// can't be worked out from its neighbour's.
inline constexpr UiIconGlyph information = lineIcon(0xE9C8);
inline constexpr UiIconGlyph warning = lineIcon(0xE9C6);
inline constexpr UiIconGlyph close = lineIcon(0xEC3C);
inline constexpr UiIconGlyph operations = lineIcon(0xEA50);
inline constexpr UiIconGlyph presets = lineIcon(0xE8D3);
inline constexpr UiIconGlyph chevronDown = lineIcon(0xE822);
inline constexpr UiIconGlyph chevronRight = lineIcon(0xE777);
// Goes through solidIcon, unlike checkLine below, which has another code as well: the two can't
// stand in for each other.
inline constexpr UiIconGlyph check = solidIcon(0xE836);
inline constexpr UiIconGlyph checkLine = lineIcon(0xE8D2);
inline constexpr UiIconGlyph selectAll = lineIcon(0xE8D1);
inline constexpr UiIconGlyph deselectAll = lineIcon(0xEBF2);
inline constexpr UiIconGlyph folder = lineIcon(0xEA1D);
inline constexpr UiIconGlyph sectionChevron = lineIcon(0xE827);
inline constexpr UiIconGlyph more = lineIcon(0xE9A1);
inline constexpr UiIconGlyph reset = lineIcon(0xEC3B);
inline constexpr UiIconGlyph remove = lineIcon(0xEC48);
inline constexpr UiIconGlyph group = lineIcon(0xE720);
inline constexpr UiIconGlyph dragHandle = lineIcon(0xE721);
inline constexpr UiIconGlyph clock = lineIcon(0xE722);
inline constexpr UiIconGlyph add = lineIcon(0xE723);
inline constexpr UiIconGlyph import = lineIcon(0xE724);
// The suffix is needed because export is a reserved word in C++.
inline constexpr UiIconGlyph exportIcon = lineIcon(0xE725);
inline constexpr UiIconGlyph merge = lineIcon(0xE726);
inline constexpr UiIconGlyph online = lineIcon(0xE727);
inline constexpr UiIconGlyph offline = lineIcon(0xE728);
inline constexpr UiIconGlyph open = lineIcon(0xE729);
inline constexpr UiIconGlyph edit = lineIcon(0xE72A);
inline constexpr UiIconGlyph stop = lineIcon(0xE72B);
inline constexpr UiIconGlyph range = lineIcon(0xE72C);
inline constexpr UiIconGlyph scan = lineIcon(0xE72D);
inline constexpr UiIconGlyph unlock = lineIcon(0xEAD2);
inline constexpr UiIconGlyph diagnosticReport = lineIcon(0xEBFB);
inline constexpr UiIconGlyph threads = lineIcon(0xEA9E);
inline constexpr UiIconGlyph severalTasks = lineIcon(0xEAAF);
inline constexpr UiIconGlyph darkTheme = lineIcon(0xE770);
inline constexpr UiIconGlyph lightTheme = lineIcon(0xE771);
inline constexpr UiIconGlyph language = lineIcon(0xE772);
inline constexpr UiIconGlyph scale = lineIcon(0xE773);
inline constexpr UiIconGlyph autoOpen = lineIcon(0xE774);
inline constexpr UiIconGlyph logLevels = lineIcon(0xE775);
// The next code, 0xE777, is already taken by chevronRight above.
inline constexpr UiIconGlyph memory = lineIcon(0xE776);
} // namespace AppIcons
