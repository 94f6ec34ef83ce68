/*
 * Reads, writes and copies the timing and counting settings of the miners service. Two of the
 * values fall back on their defaults when their keys are missing, while missingSyncsToDelete may
 * end up unset.
 */
#include "models/settings/miners_service_settings.h"

#include "models/settings/settings_json.h"

const MinersServiceSettings &MinersServiceSettings::defaults()
{
    // One shared record, built on the first call and handed out by reference.
    static const MinersServiceSettings value;
    return value;
}

MinersServiceSettings MinersServiceSettings::fromJson(const Json &json)
{
    settings_json::requireObject(json, "miners service settings");
    MinersServiceSettings result;
    // The value is in seconds, so the upper limit of 86400 is one day; zero lies within the range.
    result.statisticsRefreshTime = settings_json::optionalReal(json, "statisticsRefreshTime", {0, 86400})
                                       .value_or(result.statisticsRefreshTime);
    result.rediscoveryIterations =
        settings_json::optionalInteger(json, "rediscoveryIterations", {0, 1'000'000})
            .value_or(result.rediscoveryIterations);
    // Assigned without a fallback, unlike the two above: a missing key leaves this unset, whatever
    // a default-constructed record holds.
    result.missingSyncsToDelete =
        settings_json::optionalInteger(json, "missingSyncsToDelete", {0, 1'000'000});
    return result;
}

Json MinersServiceSettings::toJson() const
{
    return Json{{"statisticsRefreshTime", statisticsRefreshTime},
                {"rediscoveryIterations", rediscoveryIterations},
                {"missingSyncsToDelete", missingSyncsToDelete}};
}

MinersServiceSettings MinersServiceSettings::copyWith(std::optional<double> statisticsRefreshTime,
                                                      std::optional<int> rediscoveryIterations) const
{
    MinersServiceSettings result;
    result.statisticsRefreshTime = statisticsRefreshTime.value_or(this->statisticsRefreshTime);
    result.rediscoveryIterations = rediscoveryIterations.value_or(this->rediscoveryIterations);
    return result;
}

MinersServiceSettings MinersServiceSettings::merge(const MinersServiceSettings &) const
{
    return copyWith();
}

std::chrono::milliseconds MinersServiceSettings::statisticsRefreshDuration() const
{
    // Fractions of a second count: 2.5 gives 2500 milliseconds.
    return settings_json::secondsToDuration(statisticsRefreshTime);
}
