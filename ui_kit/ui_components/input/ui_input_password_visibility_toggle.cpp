/*
 * Flips the controller's password visibility on a click and shows the glyph for the state the
 * controller reports. The click handler does not touch the glyph: sync() sets it on each changed
 * signal.
 */
#include "ui_components/input/ui_input_password_visibility_toggle.h"

#include "ui_components/input/ui_input_controller.h"

namespace {

constexpr UiIconGlyph kShown = lineIcon(0xE9D6);
constexpr UiIconGlyph kHidden = lineIcon(0xE9D7);

} // namespace

UiInputPasswordVisibilityToggle::UiInputPasswordVisibilityToggle(UiInputController *controller,
                                                                 QWidget *parent)
    : UiInputIconButton(
          kHidden, [](const UiSize &size) { return 3 * size.u2(); },
          [](const UiColorScheme &scheme) { return scheme.accent().pressed; }, parent),
      _controller(controller)
{
    connect(this, &UiInputIconButton::clicked, controller,
            [controller] { controller->setPasswordShown(!controller->isPasswordShown()); });
    connect(controller, &UiInputController::changed, this, &UiInputPasswordVisibilityToggle::sync);
    // The base was built with kHidden, which is wrong if the password is already shown.
    sync();
}

void UiInputPasswordVisibilityToggle::sync()
{
    setGlyph(_controller->isPasswordShown() ? kShown : kHidden);
}
