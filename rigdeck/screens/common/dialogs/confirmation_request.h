#pragma once

#include "support/ui_icons.h"
#include "ui_components/button/button_enums.h"

#include <QColor>
#include <QString>
#include <optional>

// A yes-or-no question before a destructive or costly action: translated texts, the title's
// icon and its colour (the confirm button's colour when absent), the confirm button's type and
// text ("common.yes" when absent), whether Ctrl held at the request confirms without asking
// (off for the actions that must always ask), and whether Enter confirms (as in a system's
// message box) or declines (for what cannot be undone and may be asked by a click that was not
// meant for it).
struct ConfirmationRequest {
    QString message;
    QString title;
    std::optional<UiIconGlyph> icon;
    std::optional<QColor> overrideColor;
    ButtonTypeEnum primaryButtonType = ButtonTypeEnum::primary;
    std::optional<QString> positiveButtonText;
    bool ctrlConfirms = true;
    bool enterConfirms = true;
};
