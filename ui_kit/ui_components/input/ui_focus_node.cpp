#include "ui_components/input/ui_focus_node.h"

#include <QEvent>
#include <QWidget>

UiFocusNode::UiFocusNode(QObject *parent) : QObject(parent) {}

void UiFocusNode::attach(QWidget *widget)
{
    if (m_widget)
        m_widget->removeEventFilter(this);
    m_widget = widget;
    if (widget)
        widget->installEventFilter(this);
    setHasFocus(widget && widget->hasFocus());
}

void UiFocusNode::requestFocus()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

void UiFocusNode::unfocus()
{
    if (m_widget && m_widget->hasFocus())
        m_widget->clearFocus();
}

bool UiFocusNode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::FocusIn)
            setHasFocus(true);
        else if (event->type() == QEvent::FocusOut)
            setHasFocus(false);
    }
    return false;
}

void UiFocusNode::setHasFocus(bool hasFocus)
{
    if (hasFocus == m_hasFocus)
        return;
    m_hasFocus = hasFocus;
    emit focusChanged(hasFocus);
}
