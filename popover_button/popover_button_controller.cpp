/*
 * Holds whether a popover should show and signals its listeners, which read the flag back.
 */
#include "popover_button_controller.h"

PopoverButtonController::PopoverButtonController(QObject *parent) : QObject(parent) { }

void PopoverButtonController::show()
{
    set(true);
}

void PopoverButtonController::hide()
{
    set(false);
}

void PopoverButtonController::set(bool visible)
{
    // Set before the signal, because PopoverButton's slot reads isVisible().
    _visible = visible;
    // An unchanged value signals too, so show() can retry an opening refused while disabled.
    if (!_disposed)
        emit changed();
}

void PopoverButtonController::dispose()
{
    _disposed = true;
    disconnect(this, &PopoverButtonController::changed, nullptr, nullptr);
}
