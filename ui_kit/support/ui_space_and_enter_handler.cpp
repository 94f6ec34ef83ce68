#include "support/ui_space_and_enter_handler.h"

#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace {

bool isActivationKey(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space)
        return true;
    return event->key() == Qt::Key_Return && !(event->modifiers() & Qt::KeypadModifier);
}

} // namespace

void UiSpaceAndEnterHandler::install(QWidget *widget, std::function<void()> action)
{
    widget->installEventFilter(new UiSpaceAndEnterHandler(widget, std::move(action)));
}

UiSpaceAndEnterHandler::UiSpaceAndEnterHandler(QWidget *widget, std::function<void()> action)
    : QObject(widget), _action(std::move(action))
{ }

bool UiSpaceAndEnterHandler::eventFilter(QObject *, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusOut)
        _pressedKey = 0;
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isActivationKey(key))
        return false;
    key->accept();
    if (type == QEvent::KeyPress && !key->isAutoRepeat())
        _pressedKey = key->key();
    if (type == QEvent::KeyRelease && !key->isAutoRepeat() && std::exchange(_pressedKey, 0) == key->key())
        _action();
    // The override is only a question ("do you want this key?"): answering it by accepting
    // lets the key press through to the control instead of a shortcut.
    return type != QEvent::ShortcutOverride;
}
