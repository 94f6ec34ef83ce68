/*
 * Builds one number input for each entry of `fields`, next to a switch that decides whether the
 * time-outs count at all. The position in `fields` is the link between a record's member and its
 * input, both when filling the inputs and when reading them back. Switching off hides errors and
 * makes the result none, but leaves the texts in place.
 */
#include "screens/common/controllers/settings_network_timeouts_controller.h"

#include "app_infrastructure/localization/translator.h"
#include "models/settings/settings_json.h"
#include "util/dart_text.h"

#include <algorithm>

SettingsNetworkTimeoutsController::SettingsNetworkTimeoutsController(
    std::optional<NetworkTimeoutSettings> settings, std::optional<double> taskTimeout)
    : _isEnabled(settings.has_value()), _sourceSettings(std::move(settings))
{
    const auto points = digitsAndPoints();
    // Above a day the settings file would not read the time-out back.
    std::vector<UiInputValidator> validators = numberValidators(0.1, settings_json::timeoutRange.max);
    if (taskTimeout)
        validators.push_back([taskTimeout = *taskTimeout](const QString &text) -> std::optional<QString> {
            const auto seconds = dart_text::doubleTryParse(text);
            // A text that is no number passes here, because the number validators ahead in the
            // list deal with it.
            if (!seconds || NetworkTimeoutSettings::fitsTaskTimeout(*seconds, taskTimeout))
                return std::nullopt;
            return i18n::tr(QStringLiteral("validation.above_task_timeout"),
                            {{QStringLiteral("max_value"), dart_text::doubleToString(taskTimeout)}});
        });
    for (size_t i = 0; i < fields.size(); ++i) {
        const NetworkTimeoutSettings::Field field = fields[i];
        const std::optional<double> given = _sourceSettings ? (*_sourceSettings).*field : std::nullopt;
        // A time-out missing from the source shows its default, so the defaults must have a value
        // for each entry of `fields`.
        const double value = given.value_or(*(NetworkTimeoutSettings::defaults().*field));
        // This array is the class's own, in the order of `fields`; addInput also adds the input to
        // the base's private list, which validate() walks.
        _inputs[i] = addInput({
            .inputFormatters = {points},
            .text = dart_text::doubleToString(value),
            .validators = validators,
        });
    }
    // The switch is no input, so addInput does not forward it; its changes are announced here
    // because hasError depends on it.
    _isEnabledSubscription = _isEnabled.listen([this](bool) { emit changed(); });
}

SettingsNetworkTimeoutsController::~SettingsNetworkTimeoutsController()
{
    // Cancelled before the subject closes, so that the listener, which captures `this`, is
    // detached first.
    _isEnabledSubscription.cancel();
    _isEnabled.close();
}

UiInputController &SettingsNetworkTimeoutsController::input(NetworkTimeoutSettings::Field field) const
{
    // `field` must be one of `fields`; for another, the index would be one past the last input.
    const auto found = std::find(fields.begin(), fields.end(), field);
    return *_inputs[size_t(found - fields.begin())];
}

bool SettingsNetworkTimeoutsController::hasError() const
{
    return isEnabled() && inputsHaveError();
}

std::optional<NetworkTimeoutSettings> SettingsNetworkTimeoutsController::getUpdatedValue() const
{
    if (!isEnabled())
        return std::nullopt;
    // Starting from the source keeps what `fields` does not cover.
    NetworkTimeoutSettings updated = _sourceSettings.value_or(NetworkTimeoutSettings{});
    for (size_t i = 0; i < fields.size(); ++i)
        updated.*fields[i] = dart_text::doubleTryParse(_inputs[i]->text());
    return updated;
}
