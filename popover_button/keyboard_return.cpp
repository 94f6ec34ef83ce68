#include "keyboard_return.h"

#include <QApplication>
#include <QTimer>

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

void KeyboardKeeper::install()
{
    static QPointer<KeyboardKeeper> installed;
    if (!installed)
        installed = new KeyboardKeeper;
}

KeyboardKeeper::KeyboardKeeper() : QObject(qApp)
{
    connect(qApp, &QApplication::focusChanged, this, &KeyboardKeeper::focusChanged);
}

void KeyboardKeeper::focusChanged(QWidget *old, QWidget *now)
{
    if (!old || now)
        return;
    // The containers of the control that let the keyboard go, not the control itself: one that
    // was told to let it go keeps out of it. Looked at once the turn of the loop that took it
    // away is over, when whatever took it may have given it elsewhere.
    QWidget *container = old->isWindow() ? nullptr : old->parentWidget();
    if (!container)
        return;
    const QPointer<QWidget> window = container->window();
    QTimer::singleShot(0, this, [keyboardReturn = KeyboardReturn(container), window] {
        if (window && window == QApplication::activeWindow() && !QApplication::focusWidget() &&
            !QApplication::activePopupWidget())
            keyboardReturn.give();
    });
}
