#include "popover_button_controller.h"

PopoverButtonController::PopoverButtonController(QObject *parent) : QObject(parent) {}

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
    m_visible = visible;
    if (!m_disposed)
        emit changed();
}

void PopoverButtonController::dispose()
{
    m_disposed = true;
    disconnect(this, &PopoverButtonController::changed, nullptr, nullptr);
}
