/*
 * Turns a spec into a new UiButton, adding the icon and the press handler only when the spec has
 * them.
 */
#include "screens/common/widgets/app_button.h"

UiButton *appButton(const AppButtonSpec &spec)
{
    auto *button = new UiButton(spec.label);
    if (spec.icon) {
        const double units = spec.iconUnits;
        // Captures the number, not `spec`, which may be gone when the size is asked for.
        button->setPrefix(new UiIcon(*spec.icon, [units](const UiSize &size) { return units * size.u2(); }));
    }
    button->setType(spec.type);
    button->setMode(spec.mode);
    button->setSize(spec.size);
    if (spec.onPressed)
        button->setOnPressed(spec.onPressed);
    return button;
}
