#include "ui_components/input/ui_input_controller.h"

#include <QApplication>
#include <QWidget>

UiInputController::UiInputController() : UiInputController(Options{}) { }

UiInputController::UiInputController(Options options, QObject *parent)
    : QObject(parent), _options(std::move(options)),
      _controller(_options.controller ? _options.controller : new UiTextEditingController),
      _focusNode(_options.focusNode ? _options.focusNode : new UiFocusNode(this)),
      _nextInput(_options.nextInput)
{
    _controller->setParent(this);
    if (_options.text)
        _controller->setText(*_options.text);
    connect(_focusNode.data(), &UiFocusNode::focusChanged, this, &UiInputController::focusChanged);
}

void UiInputController::edit(const QString &text, std::optional<UiTextSelection> selection)
{
    _controller->setText(text, selection);
    // A message shown follows the text as it is typed (and so does the button it blocks): a text
    // that is right again loses it at once, without waiting for the field to be left.
    if (_error)
        validate();
}

UiInputController::~UiInputController()
{
    // A focus node of the owner's lives on; it only loses this listener.
    if (_focusNode)
        disconnect(_focusNode.data(), nullptr, this, nullptr);
}

void UiInputController::setError(std::optional<QString> error)
{
    _error = std::move(error);
    emit changed();
}

void UiInputController::setPasswordShown(bool shown)
{
    _passwordShown = shown;
    emit changed();
}

std::optional<QString> UiInputController::validationResult() const
{
    for (const UiInputValidator &validator : _options.validators) {
        if (std::optional<QString> message = validator(text()))
            return message;
    }
    return std::nullopt;
}

std::optional<QString> UiInputController::validate()
{
    setError(validationResult());
    return _error;
}

void UiInputController::submit()
{
    if (validate())
        return;
    if (_options.onSubmitted)
        _options.onSubmitted(text());
    if (_nextInput) {
        _nextInput->focusNode()->requestFocus();
    } else if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

void UiInputController::focusChanged(bool hasFocus)
{
    if (hasFocus)
        return;
    // Also when the text was never edited: tabbing through a required field shows its message.
    validate();
    if (_options.onFocusLost)
        _options.onFocusLost();
}
