/*
 * Holds a text and an optional selection, and signals each only when it really changes.
 */
#include "ui_components/input/ui_text_editing_controller.h"

#include <algorithm>

UiTextEditingController::UiTextEditingController(const QString &text, QObject *parent)
    : QObject(parent), _text(text)
{ }

void UiTextEditingController::setText(const QString &text, std::optional<UiTextSelection> selection)
{
    const bool textChange = text != _text;
    _text = text;
    // Emitted before the selection is updated, so listeners still see the old one here.
    if (textChange)
        emit textChanged(_text);
    setSelection(selection);
}

void UiTextEditingController::setSelection(std::optional<UiTextSelection> selection)
{
    if (selection) {
        const auto clamp = [this](int at) { return std::clamp(at, 0, int(_text.size())); };
        // Clamped to the new text: in "abc", 5 becomes 3.
        selection = UiTextSelection{clamp(selection->start), clamp(selection->end)};
    }
    if (selection == _selection)
        return;
    _selection = selection;
    emit selectionChanged();
}
