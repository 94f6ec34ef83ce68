#pragma once

#include "ui_components/input/ui_focus_node.h"
#include "ui_components/input/ui_text_editing_controller.h"

#include <QPointer>
#include <QValidator>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A validation rule: a message for a text it rejects, nothing for one it accepts.
using UiInputValidator = std::function<std::optional<QString>(const QString &text)>;

// What outlives a text input's view: its text, its focus, the current validation message and
// whether a password is shown. It validates on demand, when the input loses the focus, on
// submit and, while a message shows, at every edit of the text; it hands the focus on to the
// next input of a form, and tells its views when the message or the password flag changes. The
// screen that creates it deletes it.
class UiInputController : public QObject {
    Q_OBJECT

public:
    struct Options {
        // Handed over: the input controller deletes it. Else a new empty one.
        UiTextEditingController *controller = nullptr;
        // Stays its owner's. Else the input controller makes and owns one.
        UiFocusNode *focusNode = nullptr;
        // Edit filters handed to the text field unchanged.
        std::vector<std::shared_ptr<QValidator>> inputFormatters;
        bool isPassword = false;
        // Also switches the length counter on.
        std::optional<int> maxLength;
        // Receives the focus after a successful submit.
        UiInputController *nextInput = nullptr;
        std::function<void()> onFocusLost;
        std::function<void(const QString &)> onSubmitted;
        // Written into the text controller when given.
        std::optional<QString> text;
        // Run in order; the first message wins.
        std::vector<UiInputValidator> validators;
    };

    UiInputController();
    explicit UiInputController(Options options, QObject *parent = nullptr);
    ~UiInputController() override;

    UiTextEditingController *controller() const { return _controller; }
    UiFocusNode *focusNode() const { return _focusNode; }
    QString text() const { return _controller->text(); }
    bool isPassword() const { return _options.isPassword; }
    std::optional<int> maxLength() const { return _options.maxLength; }
    UiInputController *nextInput() const { return _nextInput; }
    const std::vector<std::shared_ptr<QValidator>> &inputFormatters() const
    {
        return _options.inputFormatters;
    }

    const std::optional<QString> &error() const { return _error; }
    void setError(std::optional<QString> error);
    bool isPasswordShown() const { return _passwordShown; }
    void setPasswordShown(bool shown);

    // Runs the validators, stores the result as the message and returns it.
    std::optional<QString> validate();
    // The user's edit of the text in the field: it replaces the text and, while a message shows,
    // validates it again.
    void edit(const QString &text, std::optional<UiTextSelection> selection = std::nullopt);
    // Enter in the field: validates; when valid, reports the text and moves the focus on (to
    // the next input, else away from every control).
    void submit();

signals:
    void changed();

private:
    std::optional<QString> validationResult() const;
    void focusChanged(bool hasFocus);

    Options _options;
    UiTextEditingController *_controller;
    QPointer<UiFocusNode> _focusNode;
    QPointer<UiInputController> _nextInput;
    std::optional<QString> _error;
    bool _passwordShown = false;
};
