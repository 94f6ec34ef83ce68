#include "keyboard_return.h"

KeyboardReturn::KeyboardReturn(QWidget *control)
{
    for (QWidget *widget = control; widget; widget = widget->parentWidget()) {
        _chain.emplace_back(widget);
        if (widget->isWindow())
            break;
    }
}

QWidget *KeyboardReturn::target() const
{
    for (const QPointer<QWidget> &widget : _chain)
        if (widget && widget->isVisible() && widget->isEnabled())
            return widget;
    return nullptr;
}

bool KeyboardReturn::give() const
{
    QWidget *widget = target();
    if (widget)
        widget->setFocus(Qt::OtherFocusReason);
    return widget;
}
