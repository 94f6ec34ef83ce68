#include "ui_components/input/ui_text_editing_controller.h"

UiTextEditingController::UiTextEditingController(const QString &text, QObject *parent)
    : QObject(parent), _text(text)
{ }

void UiTextEditingController::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    emit textChanged(_text);
}
