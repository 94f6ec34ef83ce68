#pragma once

#include "ui_components/button/ui_button.h"

#include <functional>
#include <optional>

// A kit button in one expression: its label, an icon before it (sized in u2), its look and
// what it does.
struct AppButtonSpec {
    QString label;
    std::optional<UiIconGlyph> icon;
    double iconUnits = 4;
    ButtonTypeEnum type = ButtonTypeEnum::standard;
    ButtonModeEnum mode = ButtonModeEnum::standard;
    ButtonSizeEnum size = ButtonSizeEnum::standard;
    std::function<void()> onPressed;
};

UiButton *appButton(const AppButtonSpec &spec);
