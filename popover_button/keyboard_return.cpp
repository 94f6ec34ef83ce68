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
    qApp->installEventFilter(this);
}

bool KeyboardKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && _last.target() && _last.target()->window() == window)
            giveLater(_last, window);
    }
    return false;
}

void KeyboardKeeper::focusChanged(QWidget *old, QWidget *now)
{
    if (now) {
        _last = KeyboardReturn(now);
        return;
    }
    // The containers of the control that let the keyboard go, not the control itself: one that
    // was told to let it go keeps out of it.
    QWidget *container = old && !old->isWindow() ? old->parentWidget() : nullptr;
    if (container)
        giveLater(KeyboardReturn(container), container->window());
}

void KeyboardKeeper::giveLater(const KeyboardReturn &keyboardReturn, QWidget *window)
{
    // Looked at once the turn of the loop is over, when whatever took the keyboard away may have
    // given it elsewhere.
    QTimer::singleShot(0, this, [keyboardReturn, window = QPointer<QWidget>(window)] {
        if (window && window == QApplication::activeWindow() && !QApplication::focusWidget() &&
            !QApplication::activePopupWidget())
            keyboardReturn.give();
    });
}
