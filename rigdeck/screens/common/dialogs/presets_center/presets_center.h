#pragma once

#include "services/presets_service/filter_preset.h"
#include "theme/ui_theme.h"
#include "ui_components/text/ui_text_span.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

// The presets centre: pool presets and filter presets in two tabs, each listing its presets
// with a summary, ticking rows for a bulk delete, and editing or deleting one from its row's
// menu; pool presets are also made here. Everything is stored at once through the presets
// service.
namespace presets_center {

// Opens the centre on `initialTab` (0: pools, 1: filters) over `context`'s window and returns at
// once.
void show(QWidget *context, int initialTab = 0);
// The same, completing when the centre has gone (for tests and measurements).
QCoro::Task<void> showAndWait(QWidget *context, int initialTab = 0);

// The muted summary of a filter preset: its first ordering and grouping, its isolated devices,
// its search text and each filter, values accented, segments apart by dividers.
UiTextSpan filterPresetRepresentation(const FilterPreset &preset, const UiTheme &theme);

} // namespace presets_center
