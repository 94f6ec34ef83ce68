/*
 * Joins six editors into one notification, one error state and one updated settings record. Each
 * editor is seeded from a private copy of the settings, and getUpdatedValue writes the edited
 * parts into a second copy, leaving the first as the fallback. The time-outs editor is built here
 * without a task time-out, so comparing the time-outs with the advanced tab is left to the static
 * functions, which work on assembled settings.
 */
#include "screens/common/controllers/settings_dialog_controller.h"

#include "app_infrastructure/localization/translator.h"

#include <algorithm>

// Members are initialised in the order of their declaration: _settings comes first because the
// editors read from it, and _controllers follows the six pointers it copies.
SettingsDialogController::SettingsDialogController(QWidget *dialogContext, AppSettings settings,
                                                   QObject *parent)
    : AppChangeNotifier(parent), _settings(std::move(settings)),
      _appearance(new SettingsAppearanceController(dialogContext, _settings.appearance, this)),
      _timeouts(new SettingsNetworkTimeoutsController(_settings.timeouts)),
      _minersService(new SettingsMinersServiceController(_settings.minersService, this)),
      // Settings without an unlock record unlock with the defaults, and the tab shows them: taken
      // as absent, they would read as no method at all and be saved so, unlocking nothing.
      _unlock(new SettingsUnlockController(_settings.unlock.value_or(UnlockSettings::defaults()))),
      _logs(new SettingsLogsController(_settings.logging, this)),
      _advanced(new SettingsAdvancedController(_settings.isolates, this)),
      _controllers{_appearance, _timeouts, _minersService, _unlock, _logs, _advanced},
      _initialLocale(Translator::instance().language())
{
    // These two editors are constructed without a parent, so they are adopted here to be deleted
    // with this object.
    _timeouts->setParent(this);
    _unlock->setParent(this);
    for (SettingsController *controller : _controllers)
        connect(controller, &AppChangeNotifier::changed, this, &AppChangeNotifier::changed);
}

bool SettingsDialogController::hasError() const
{
    // The call is virtual, so an editor can decide for itself: the time-outs editor reports no
    // error while it is switched off, whatever its inputs hold.
    return std::any_of(_controllers.begin(), _controllers.end(),
                       [](const SettingsController *controller) { return controller->hasError(); });
}

void SettingsDialogController::validate()
{
    for (SettingsController *controller : _controllers)
        controller->validate();
}

std::optional<AppSettings> SettingsDialogController::getUpdatedValue() const
{
    if (hasError())
        return std::nullopt;
    AppSettings updated = _settings;
    // Errors are ruled out above, so none from the time-outs editor means it is switched off; the
    // time-outs of the copy then stand.
    updated.timeouts = _timeouts->getUpdatedValue().value_or(_settings.timeouts);
    updated.unlock = _unlock->getUpdatedValue();
    updated.isolates = _advanced->getUpdatedValue().value_or(_settings.isolates);
    updated.minersService = _minersService->getUpdatedValue().value_or(_settings.minersService);
    updated.logging = _logs->getUpdatedValue().value_or(_settings.logging);
    updated.appearance = _appearance->getUpdatedValue();
    return updated;
}

namespace {

// The positions of the network time-outs longer than the task time-out.
std::vector<std::size_t> overTaskTimeout(const AppSettings &settings)
{
    // Positions are returned rather than values because they index both `fields` and `labels`,
    // whose orders must therefore match. An unset time-out is skipped. With a task time-out of 30
    // seconds, one of 45 is listed.
    std::vector<std::size_t> over;
    for (std::size_t i = 0; i < SettingsNetworkTimeoutsController::fields.size(); ++i) {
        const std::optional<double> timeout = settings.timeouts.*SettingsNetworkTimeoutsController::fields[i];
        if (timeout &&
            !NetworkTimeoutSettings::fitsTaskTimeout(*timeout, settings.isolates.isolateTaskTimeout))
            over.push_back(i);
    }
    return over;
}

QString seconds(double value)
{
    // QString::number writes no trailing zeros, so 30.0 reads "30" before the translated unit.
    return QString::number(value) + QLatin1Char(' ') +
           i18n::tr(QStringLiteral("settings_dialog.timeouts.sec"));
}

} // namespace

bool SettingsDialogController::exceedsTaskTimeout(const AppSettings &settings)
{
    return settings.timeouts.exceedsTaskTimeout(settings.isolates.isolateTaskTimeout);
}

QString SettingsDialogController::taskTimeoutViolation(const AppSettings &settings)
{
    QStringList fields;
    // Dereferencing the time-out relies on overTaskTimeout listing only those that are set. If
    // none is too long, the message has an empty list of fields, so exceedsTaskTimeout is the
    // question to ask first.
    for (const std::size_t i : overTaskTimeout(settings))
        fields << QStringLiteral("%1 (%2)").arg(
            i18n::tr(QString::fromLatin1(SettingsNetworkTimeoutsController::labels[i])),
            seconds(*(settings.timeouts.*SettingsNetworkTimeoutsController::fields[i])));
    return i18n::tr(QStringLiteral("settings_dialog.task_timeout_violation"),
                    {{QStringLiteral("task"), seconds(settings.isolates.isolateTaskTimeout)},
                     {QStringLiteral("fields"), fields.join(QStringLiteral(", "))}});
}
