#pragma once

#include "util/json/json.h"

// What the window application shows now, as a person would find it on the screen, for programs
// that drive the real window from outside (through real pointer and key input) and need to
// know where to click and what came of it:
//
//   {"focus": WIDGET with "seen" (whether any of it shows, not clipped away) or null,
//    "popup": WIDGET or null,
//    "windows": [{...WIDGET, "active": bool, "kind": "menu" | "popup" | "tooltip" | "window",
//                 "widgets": [WIDGET, ...]}, ...],
//    "lists": [{"name", "rect", "rows": [{"key", "rect", "parts": {NAME: PART, ...}}, ...]}, ...],
//    "theme": {"name", "scale"} of the first visible window, or null}
//
// A WIDGET is {"class", "name" (its object name), "path" (the object names of its named
// ancestors in its window, joined by "/"), "rect" ([x, y, width, height] on the screen),
// "enabled", "focus" (whether it has the keyboard focus), where it shows one, "text", and for a
// text its colour "color" ("#rrggbb")}.
// "popup" is the popup that has the pointer and keys grabbed (a menu that takes the keyboard);
// a menu that leaves the keyboard where it is shows only as a window of the kind "menu". Only
// visible top-level windows and their visible widgets are listed; "lists" gives the rows in
// view of every visible painted rows list with the places their cells name (a card's title,
// checkbox, open and menu buttons; a device row's lock tag and menu), each a PART {"rect" and,
// where it tells rows apart or shows a state, "text"}.
namespace ui_probe {

Json snapshot();

} // namespace ui_probe
