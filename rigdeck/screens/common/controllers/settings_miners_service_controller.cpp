/*
 * Offers the rediscovery count and the statistics period as number inputs and reads them back into
 * a copy of the given record. The filters restrict the characters and the validators the range:
 * 10001 can be typed as a count, but validation puts it in error, and getUpdatedValue then yields
 * none.
 */
#include "screens/common/controllers/settings_miners_service_controller.h"

#include "models/settings/settings_json.h"
#include "util/dart_text.h"

SettingsMinersServiceController::SettingsMinersServiceController(MinersServiceSettings settings,
                                                                 QObject *parent)
    : SettingsController(parent), _source(std::move(settings)),
      _rediscoveryIterations(addInput({
          .inputFormatters = {digitsOnly()},
          .text = QString::number(_source.rediscoveryIterations),
          .validators = wholeNumberValidators(10000, 0),
      })),
      // A day at most: the settings file takes no longer period.
      _statisticsRefreshTime(addInput({
          .inputFormatters = {digitsAndPoints()},
          .text = dart_text::doubleToString(_source.statisticsRefreshTime),
          .validators = numberValidators(0, settings_json::timeoutRange.max),
      }))
{ }

std::optional<MinersServiceSettings> SettingsMinersServiceController::getUpdatedValue() const
{
    if (hasError())
        return std::nullopt;
    MinersServiceSettings updated = _source;
    updated.rediscoveryIterations = wholeNumberOf(*_rediscoveryIterations, _source.rediscoveryIterations);
    // The filter lets "1.2.3" through; if it has not been validated yet, it does not parse and the
    // source's period is kept.
    updated.statisticsRefreshTime = numberOf(*_statisticsRefreshTime, _source.statisticsRefreshTime);
    return updated;
}
