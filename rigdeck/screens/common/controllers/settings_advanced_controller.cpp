/*
 * Turns the worker pool's three values into text inputs whose validators hold the limits, and
 * turns the texts back into a record on request. The constructor registers each input through
 * addInput, so that its error state counts in hasError and its notifications become the editor's.
 */
#include "screens/common/controllers/settings_advanced_controller.h"

#include "models/settings/settings_json.h"
#include "util/dart_text.h"

SettingsAdvancedController::SettingsAdvancedController(IsolateSettings settings, QObject *parent)
    : SettingsController(parent), _source(std::move(settings)),
      _isolatesNumber(addInput({
          .text = QString::number(_source.isolatesNumber),
          .validators = wholeNumberValidators(24, 1),
      })),
      _parallelTaskCount(addInput({
          .text = QString::number(_source.parallelTaskCount),
          .validators = wholeNumberValidators(10000, 1),
      })),
      // A day at most: the settings file takes no longer time-out.
      _isolateTaskTimeout(addInput({
          .text = dart_text::doubleToString(_source.isolateTaskTimeout),
          .validators = numberValidators(30, settings_json::timeoutRange.max),
      }))
{ }

std::optional<IsolateSettings> SettingsAdvancedController::getUpdatedValue() const
{
    if (hasError())
        return std::nullopt;
    IsolateSettings updated = _source;
    // The error state dates from the last validation, so a text changed since may not parse; "abc"
    // then keeps the source's number.
    updated.isolatesNumber = wholeNumberOf(*_isolatesNumber, _source.isolatesNumber);
    updated.parallelTaskCount = wholeNumberOf(*_parallelTaskCount, _source.parallelTaskCount);
    updated.isolateTaskTimeout = numberOf(*_isolateTaskTimeout, _source.isolateTaskTimeout);
    return updated;
}
