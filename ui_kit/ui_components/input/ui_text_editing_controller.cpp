#include "ui_components/input/ui_text_editing_controller.h"

UiTextEditingController::UiTextEditingController(const QString &text, QObject *parent)
    : QObject(parent), m_text(text)
{
}

void UiTextEditingController::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(m_text);
}
