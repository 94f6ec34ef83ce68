#include "ui_components/input/ui_input_controller.h"

#include <QApplication>
#include <QWidget>

UiInputController::UiInputController() : UiInputController(Options{}) {}

UiInputController::UiInputController(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)),
      m_controller(m_options.controller ? m_options.controller : new UiTextEditingController),
      m_focusNode(m_options.focusNode ? m_options.focusNode : new UiFocusNode(this)),
      m_nextInput(m_options.nextInput)
{
    m_controller->setParent(this);
    if (m_options.text)
        m_controller->setText(*m_options.text);
    connect(m_focusNode.data(), &UiFocusNode::focusChanged, this,
            &UiInputController::focusChanged);
}

UiInputController::~UiInputController()
{
    // A focus node of the owner's lives on; it only loses this listener.
    if (m_focusNode)
        disconnect(m_focusNode.data(), nullptr, this, nullptr);
}

void UiInputController::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    emit changed();
}

void UiInputController::setPasswordShown(bool shown)
{
    m_passwordShown = shown;
    emit changed();
}

std::optional<QString> UiInputController::validationResult() const
{
    for (const UiInputValidator &validator : m_options.validators) {
        if (std::optional<QString> message = validator(text()))
            return message;
    }
    return std::nullopt;
}

std::optional<QString> UiInputController::validate()
{
    setError(validationResult());
    return m_error;
}

void UiInputController::submit()
{
    if (validate())
        return;
    if (m_options.onSubmitted)
        m_options.onSubmitted(text());
    if (m_nextInput) {
        m_nextInput->focusNode()->requestFocus();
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
    if (m_options.onFocusLost)
        m_options.onFocusLost();
}
