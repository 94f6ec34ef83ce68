#pragma once

#include "ui_components/input/ui_input_icon_button.h"

class UiInputController;

// The eye at the end of a password field: shows or hides the password.
class UiInputPasswordVisibilityToggle : public UiInputIconButton {
    Q_OBJECT

public:
    explicit UiInputPasswordVisibilityToggle(UiInputController *controller, QWidget *parent = nullptr);

private:
    void sync();

    UiInputController *_controller;
};
