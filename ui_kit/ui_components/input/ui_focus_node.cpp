/*
 * Mirrors the attached widget's focus through an event filter and emits only on a real change. A
 * request made too early is kept in _focusOnShow, and the widget's Show event makes it again.
 */
#include "ui_components/input/ui_focus_node.h"

#include <QEvent>
#include <QWidget>

UiFocusNode::UiFocusNode(QObject *parent) : QObject(parent) { }

void UiFocusNode::attach(QWidget *widget)
{
    if (_widget)
        _widget->removeEventFilter(this);
    _widget = widget;
    if (widget)
        widget->installEventFilter(this);
    setHasFocus(widget && widget->hasFocus());
    if (_focusOnShow)
        requestFocus();
}

void UiFocusNode::requestFocus()
{
    _focusOnShow = !_widget || !_widget->isVisible();
    if (!_focusOnShow)
        _widget->setFocus(Qt::OtherFocusReason);
}

void UiFocusNode::unfocus()
{
    _focusOnShow = false;
    if (_widget && _widget->hasFocus())
        _widget->clearFocus();
}

bool UiFocusNode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _widget) {
        if (event->type() == QEvent::FocusIn)
            setHasFocus(true);
        else if (event->type() == QEvent::FocusOut)
            setHasFocus(false);
        else if (event->type() == QEvent::Show && _focusOnShow)
            requestFocus();
    }
    // Events are only watched; returning true would keep them from the widget.
    return false;
}

void UiFocusNode::setHasFocus(bool hasFocus)
{
    // Reattaching or a repeated event must not tell listeners twice.
    if (hasFocus == _hasFocus)
        return;
    _hasFocus = hasFocus;
    emit focusChanged(hasFocus);
}
