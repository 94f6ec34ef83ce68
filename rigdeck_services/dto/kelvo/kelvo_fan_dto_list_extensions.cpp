/*
 * Converts fan records one by one, keeping their order.
 */
#include "dto/kelvo/kelvo_fan_dto_list_extensions.h"

FanDto toFan(const KelvoFanDto &fan)
{
    // Braces reject implicit narrowing, hence the cast. An empty optional equals no member.
    return {.rpm = static_cast<int>(fan.rpm), .isOk = fan.status == KelvoFanStatusDto::member("ok")};
}

std::vector<FanDto> toFanList(const std::vector<KelvoFanDto> &fans)
{
    std::vector<FanDto> result;
    result.reserve(fans.size());
    for (const auto &fan : fans)
        result.push_back(toFan(fan));
    return result;
}
