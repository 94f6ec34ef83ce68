/*
 * Names the glyphs of the device list as compile-time constants, so that screens refer to an icon
 * by its role instead of a bare code. The constants have distinct codes; where several fields show
 * the same icon, that sharing comes from fieldIcon, which picks the glyph for a field. Being
 * inline, they can be included in many sources without duplicate definitions.
 */
#pragma once

#include "models/miner/miner_field_enum.h"
#include "support/ui_icons.h"

#include <optional>

// The icons of the device list: its fields (fields of one kind share an icon), the device
// states and the list's own controls.
namespace MinersListIcons {
// The codes lie in Unicode's private use area (U+E000 to U+F8FF), where no standard character is
// assigned, so they must match the icon set that is drawn with.
inline constexpr UiIconGlyph address = lineIcon(0xE740);
inline constexpr UiIconGlyph mac = lineIcon(0xE741);
inline constexpr UiIconGlyph range = lineIcon(0xE742);
inline constexpr UiIconGlyph lock = lineIcon(0xE743);
inline constexpr UiIconGlyph unlocked = lineIcon(0xE744);
// Codes do not simply follow the order of the names: this one is 0xEB6B, and the next constant
// resumes at 0xE745. Look up the code of a new icon instead of counting on from its neighbour.
inline constexpr UiIconGlyph model = lineIcon(0xEB6B);
inline constexpr UiIconGlyph serial = lineIcon(0xE745);
inline constexpr UiIconGlyph hashrate = lineIcon(0xE746);
inline constexpr UiIconGlyph instantHashrate = lineIcon(0xE747);
inline constexpr UiIconGlyph hashrateDelta = lineIcon(0xE748);
inline constexpr UiIconGlyph power = lineIcon(0xE749);
inline constexpr UiIconGlyph chipTemp = lineIcon(0xE74A);
inline constexpr UiIconGlyph boardTemp = lineIcon(0xE74B);
inline constexpr UiIconGlyph fans = lineIcon(0xE74C);
// This glyph and the one for preset are separate, 0xE8D3 and 0xE74D, so the two names are not
// interchangeable.
inline constexpr UiIconGlyph minerPreset = lineIcon(0xE8D3);
inline constexpr UiIconGlyph preset = lineIcon(0xE74D);
inline constexpr UiIconGlyph firmware = lineIcon(0xE8D5);
inline constexpr UiIconGlyph buildName = lineIcon(0xE74E);
inline constexpr UiIconGlyph buildDate = lineIcon(0xE74F);
inline constexpr UiIconGlyph platform = lineIcon(0xE750);
inline constexpr UiIconGlyph installType = lineIcon(0xE9EC);
inline constexpr UiIconGlyph uptime = lineIcon(0xE751);
inline constexpr UiIconGlyph chains = lineIcon(0xE752);
inline constexpr UiIconGlyph chainSerials = lineIcon(0xE753);
inline constexpr UiIconGlyph chainModels = lineIcon(0xE754);
inline constexpr UiIconGlyph psuModel = lineIcon(0xE755);
inline constexpr UiIconGlyph psuSerial = lineIcon(0xE756);
// Stands for the field itself; the glyphs for single states form the next block.
inline constexpr UiIconGlyph state = lineIcon(0xE757);
inline constexpr UiIconGlyph poolUrl = lineIcon(0xE758);
inline constexpr UiIconGlyph worker = lineIcon(0xE759);
inline constexpr UiIconGlyph hotelFee = lineIcon(0xE75A);
inline constexpr UiIconGlyph hotelFeeUrl = lineIcon(0xE75B);
inline constexpr UiIconGlyph percent = lineIcon(0xE75C);
inline constexpr UiIconGlyph devFee = lineIcon(0xE75D);

// Six states have consecutive codes, 0xE75E to 0xE763, but stateFailure is 0xE9C6, so a state's
// glyph cannot be computed as an offset from the first.
inline constexpr UiIconGlyph stateInitializing = lineIcon(0xE75E);
inline constexpr UiIconGlyph stateStarting = lineIcon(0xE75F);
inline constexpr UiIconGlyph stateAutoTuning = lineIcon(0xE760);
inline constexpr UiIconGlyph stateRestarting = lineIcon(0xE761);
inline constexpr UiIconGlyph stateOff = lineIcon(0xE762);
inline constexpr UiIconGlyph stateStopped = lineIcon(0xE763);
inline constexpr UiIconGlyph stateFailure = lineIcon(0xE9C6);

// The two directions have glyphs of their own, apart from the general one named sort.
inline constexpr UiIconGlyph sortAscending = lineIcon(0xE764);
inline constexpr UiIconGlyph sortDescending = lineIcon(0xE765);
inline constexpr UiIconGlyph grouping = lineIcon(0xE766);
inline constexpr UiIconGlyph isolate = lineIcon(0xE767);
inline constexpr UiIconGlyph filter = lineIcon(0xE768);
inline constexpr UiIconGlyph view = lineIcon(0xE769);
inline constexpr UiIconGlyph sort = lineIcon(0xE76A);
inline constexpr UiIconGlyph link = lineIcon(0xE76B);
inline constexpr UiIconGlyph clone = lineIcon(0xEA35);
inline constexpr UiIconGlyph locate = lineIcon(0xEA74);
inline constexpr UiIconGlyph noDevices = lineIcon(0xE76C);
inline constexpr UiIconGlyph nothingFound = lineIcon(0xE76D);
inline constexpr UiIconGlyph goTop = lineIcon(0xE76E);
inline constexpr UiIconGlyph customize = lineIcon(0xE76F);
inline constexpr UiIconGlyph separator = lineIcon(0xE825);

// The icon of a field in list labels, column titles, chips and group headers.
UiIconGlyph fieldIcon(MinerFieldEnum field);
} // namespace MinersListIcons
