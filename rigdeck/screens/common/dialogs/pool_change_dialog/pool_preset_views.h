#pragma once

#include "popover_button.h"
#include "services/presets_service/pool_preset.h"
#include "theme/ui_theme.h"

#include <functional>

class QWidget;
template <typename P>
class PresetController;

// How pool presets show: their three pools in columns, the notice that there are none, and
// the menu of the pool change dialog's preset chooser.
namespace pool_preset_views {

// Three equal columns for the preset's entries 0 to 2: "Pool n" and "Worker" beside the URL and
// worker ("--" for a missing one), or "--" for an entry without either; painted by one widget.
QWidget *poolPresetRepresentation(const PoolPreset &preset, bool hovered);
// A large muted preset icon over a title and a description.
QWidget *presetsCenterEmpty(const UiTheme &theme);
// A row per preset in stored order: a tap loads it, its edit icon calls `onEdit`; both close the
// menu. As wide as the chooser, at most 46 u2 high (scrolling beyond).
QWidget *poolsPresetsMenu(PresetController<PoolPreset> &presets,
                          const PopoverMenuContentBuilderParams &params, const UiThemePtr &theme,
                          std::function<void(const PoolPreset &)> onEdit);

} // namespace pool_preset_views
