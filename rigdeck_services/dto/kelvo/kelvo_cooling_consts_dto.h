/*
 * Carries the device's cooling limits as whole numbers, next to an optional record about the
 * minimum fan count.
 */
#pragma once

#include "dto/kelvo/kelvo_miner_fan_min_count_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The cooling constants.
struct KelvoCoolingConstsDto {
    // A record of its own, unlike the plain number of the same name in KelvoCoolingSettingsRawDto.
    std::optional<KelvoMinerFanMinCountDto> fanMinCount;
    // Together with minTargetTemp it reads as 0 to 0 until filled.
    qint64 maxTargetTemp = 0;
    qint64 minFanPwm = 0;
    qint64 minTargetTemp = 0;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("fan_min_count", "fanMinCount", &KelvoCoolingConstsDto::fanMinCount),
            wire_record::field("max_target_temp", "maxTargetTemp", &KelvoCoolingConstsDto::maxTargetTemp),
            wire_record::field("min_fan_pwm", "minFanPwm", &KelvoCoolingConstsDto::minFanPwm),
            wire_record::field("min_target_temp", "minTargetTemp", &KelvoCoolingConstsDto::minTargetTemp)};
    }
    KELVO_WIRE_RECORD(KelvoCoolingConstsDto)
};
