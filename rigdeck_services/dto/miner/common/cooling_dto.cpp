/*
 * Brings fan lists, bare speeds and Kelvo summaries into one cooling record; the first two leave
 * mode and duty empty.
 */
#include "dto/miner/common/cooling_dto.h"

#include "dto/kelvo/kelvo_cooling_dto.h"
#include "dto/kelvo/kelvo_fan_dto_list_extensions.h"

CoolingDto CoolingDto::fromFanList(std::vector<FanDto> fans)
{
    return {.fans = std::move(fans)};
}

CoolingDto CoolingDto::fromRpmList(const std::optional<std::vector<int>> &rpms)
{
    // No list leaves `fans` without a value, while an empty list gives a present list of zero
    // fans.
    if (!rpms)
        return {};
    std::vector<FanDto> fans;
    fans.reserve(rpms->size());
    for (int rpm : *rpms)
        fans.push_back({.rpm = rpm, .isOk = true});
    return fromFanList(std::move(fans));
}

CoolingDto CoolingDto::fromKelvoSummary(const KelvoCoolingDto &cooling)
{
    std::optional<CoolingModeEnum> mode;
    // The mode stays empty without settings and also for a name the parser does not know.
    if (cooling.settings)
        mode = tryParseCoolingMode(cooling.settings->mode.name.value());
    return {.fans = toFanList(cooling.fans), .coolingMode = mode, .duty = cooling.fanDuty};
}

Json CoolingDto::toJson() const
{
    return Json{{"fans", fans}, {"coolingMode", coolingMode}, {"duty", duty}};
}
