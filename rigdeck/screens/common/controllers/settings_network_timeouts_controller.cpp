#include "screens/common/controllers/settings_network_timeouts_controller.h"

#include "screens/common/validators/validators.h"
#include "util/dart_text.h"

#include <QRegularExpressionValidator>
#include <algorithm>

SettingsNetworkTimeoutsController::SettingsNetworkTimeoutsController(
    std::optional<NetworkTimeoutSettings> settings)
    : _isEnabled(settings.has_value()), _sourceSettings(std::move(settings))
{
    const auto digitsAndPoints =
        std::make_shared<QRegularExpressionValidator>(QRegularExpression(QStringLiteral("[0-9.]*")));
    for (size_t i = 0; i < fields.size(); ++i) {
        const NetworkTimeoutSettings::Field field = fields[i];
        const std::optional<double> given = _sourceSettings ? (*_sourceSettings).*field : std::nullopt;
        const double value = given.value_or(*(NetworkTimeoutSettings::defaults().*field));
        _inputs[i] = new UiInputController(
            {
                .inputFormatters = {digitsAndPoints},
                .text = dart_text::doubleToString(value),
                .validators = {validators::notEmptyValidator,
                               [](const QString &text) { return validators::doubleValidator(text, 0.1); }},
            },
            this);
        connect(_inputs[i], &UiInputController::changed, this, &AppChangeNotifier::changed);
    }
    _isEnabledSubscription = _isEnabled.listen([this](bool) { emit changed(); });
}

SettingsNetworkTimeoutsController::~SettingsNetworkTimeoutsController()
{
    _isEnabledSubscription.cancel();
    _isEnabled.close();
}

UiInputController &SettingsNetworkTimeoutsController::input(NetworkTimeoutSettings::Field field) const
{
    const auto found = std::find(fields.begin(), fields.end(), field);
    return *_inputs[size_t(found - fields.begin())];
}

bool SettingsNetworkTimeoutsController::hasError() const
{
    return isEnabled() && std::any_of(_inputs.begin(), _inputs.end(),
                                      [](const auto *input) { return input->error().has_value(); });
}

std::optional<NetworkTimeoutSettings> SettingsNetworkTimeoutsController::getUpdatedValue() const
{
    if (!isEnabled())
        return std::nullopt;
    NetworkTimeoutSettings updated = _sourceSettings.value_or(NetworkTimeoutSettings{});
    for (size_t i = 0; i < fields.size(); ++i)
        updated.*fields[i] = dart_text::doubleTryParse(_inputs[i]->text());
    return updated;
}
