/*
 * Gives the settings editors their common handling of inputs: ownership, validation, error state,
 * typing filters and reading numbers back. Only inputs made by addInput enter the list that
 * validate and inputsHaveError walk; a display text an editor builds itself takes part in neither.
 */
#include "screens/common/controllers/settings_controller.h"

#include "screens/common/validators/validators.h"
#include "util/dart_text.h"

#include <QRegularExpressionValidator>
#include <algorithm>
#include <cmath>
#include <limits>

void SettingsController::validate()
{
    for (UiInputController *input : _inputs)
        input->validate();
}

UiInputController *SettingsController::addInput(UiInputController::Options options)
{
    auto *input = new UiInputController(std::move(options), this);
    connect(input, &UiInputController::changed, this, &AppChangeNotifier::changed);
    _inputs.push_back(input);
    return input;
}

bool SettingsController::inputsHaveError() const
{
    return std::any_of(_inputs.begin(), _inputs.end(),
                       [](const auto *input) { return input->error().has_value(); });
}

std::shared_ptr<QValidator> SettingsController::digitsOnly()
{
    // The star lets the field be emptied while typing; the empty text is then a matter for
    // notEmptyValidator.
    return std::make_shared<QRegularExpressionValidator>(QRegularExpression(QStringLiteral("[0-9]*")));
}

std::shared_ptr<QValidator> SettingsController::digitsAndPoints()
{
    // This filter admits "1.2.3", so the validators still have to judge whether the text is a
    // number.
    return std::make_shared<QRegularExpressionValidator>(QRegularExpression(QStringLiteral("[0-9.]*")));
}

std::vector<UiInputValidator> SettingsController::wholeNumberValidators(std::optional<qint64> max, qint64 min)
{
    // The maximum comes first here, unlike in numberValidators: (24, 1) allows 1 to 24. The bounds
    // are captured by value because the validators outlive this call.
    return {validators::notEmptyValidator,
            [max, min](const QString &text) { return validators::intValidator(text, max, min); }};
}

std::vector<UiInputValidator> SettingsController::numberValidators(double min, double max)
{
    return {validators::notEmptyValidator,
            [min, max](const QString &text) { return validators::doubleValidator(text, min, max); }};
}

int SettingsController::wholeNumberOf(const UiInputController &input, int fallback)
{
    const auto number = dart_text::intTryParse(input.text());
    // The range is checked before the cast: 3000000000 is above the int maximum of 2147483647 and
    // gives the fallback instead of a changed number.
    return number && *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max()
               ? int(*number)
               : fallback;
}

double SettingsController::numberOf(const UiInputController &input, double fallback)
{
    const auto number = dart_text::doubleTryParse(input.text());
    // An infinity or a NaN would pass as a parsed number, so it gives the fallback too.
    return number && std::isfinite(*number) ? *number : fallback;
}
