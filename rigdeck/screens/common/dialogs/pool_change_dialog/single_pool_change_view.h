#pragma once

#include "theme/ui_theme.h"

#include <QColor>
#include <QWidget>
#include <optional>

class EditPoolsDialogController;
class SinglePoolChangeController;

// One pool slot's row: URL, worker and password with their labels (starred while changed), the
// placeholder menus and per-input resets of URL and worker, the previews on the first device
// (`previews`, for devices only), the slot's reset or clear and its message. Everything
// follows the slot in place.
QWidget *singlePoolChangeView(SinglePoolChangeController &slot, const EditPoolsDialogController *previews,
                              std::optional<QColor> fixedTextColor);
