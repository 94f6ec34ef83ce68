/*
 * Holds fan limits and a cooling mode, each of them optional, so a partly filled record shows
 * which settings have no value.
 */
#pragma once

#include "dto/kelvo/kelvo_mode_raw_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The cooling settings.
struct KelvoCoolingSettingsRawDto {
    std::optional<qint64> fanMaxDuty;
    std::optional<qint64> fanMinCount;
    // A limit of 0 is a value; an empty optional is the lack of one.
    std::optional<qint64> fanMinDuty;
    std::optional<KelvoModeRawDto> mode;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("fan_max_duty", "fanMaxDuty", &KelvoCoolingSettingsRawDto::fanMaxDuty),
            wire_record::field("fan_min_count", "fanMinCount", &KelvoCoolingSettingsRawDto::fanMinCount),
            wire_record::field("fan_min_duty", "fanMinDuty", &KelvoCoolingSettingsRawDto::fanMinDuty),
            wire_record::field("mode", &KelvoCoolingSettingsRawDto::mode)};
    }
    KELVO_WIRE_RECORD(KelvoCoolingSettingsRawDto)
};
