#pragma once

#include "app_infrastructure/app_controller.h"
#include "ui_components/input/ui_input_controller.h"

#include <QWidget> // the inputs' focus nodes point at widgets

#include <memory>
#include <optional>
#include <vector>

// The base of the settings editors: each yields its edited record through a getUpdatedValue of
// its own type and tells its owner, by `changed`, whenever one of its inputs changes its
// validation state, so that a footer can follow.
class SettingsController : public AppChangeNotifier {
public:
    using AppChangeNotifier::AppChangeNotifier;

    // An input of the editor shows a validation message.
    virtual bool hasError() const { return inputsHaveError(); }
    // Runs the validators of every input as a loss of focus would, so that a text typed since
    // the last check shows its message before anything reads it.
    void validate();

protected:
    // An input owned by the editor, whose notifications are the editor's.
    UiInputController *addInput(UiInputController::Options options);
    bool inputsHaveError() const;

    // Typing filters of the number inputs.
    static std::shared_ptr<QValidator> digitsOnly();
    static std::shared_ptr<QValidator> digitsAndPoints();
    // "validation.empty" for an empty text, then the whole-number or number validator.
    static std::vector<UiInputValidator> wholeNumberValidators(std::optional<qint64> max, qint64 min);
    static std::vector<UiInputValidator> numberValidators(double min, double max);
    // The input's text read as the validators read it; `fallback` for a text they would reject.
    static int wholeNumberOf(const UiInputController &input, int fallback);
    static double numberOf(const UiInputController &input, double fallback);

private:
    std::vector<UiInputController *> _inputs;
};
