/*
 * Groups the fan readings with the settings they run under, as part of the device statistics.
 */
#pragma once

#include "dto/kelvo/kelvo_fan_dto.h"
#include "dto/kelvo/kelvo_fan_settings_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The cooling of the device: fan duty, fans and fan settings.
struct KelvoCoolingDto {
    std::optional<qint64> fanDuty;
    // Stored apart from the list, so it need not equal fans.size().
    std::optional<qint64> fanNum;
    // The element type that toFanList converts into device fans, in the same order.
    std::vector<KelvoFanDto> fans;
    std::optional<KelvoFanSettingsDto> settings;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("fan_duty", "fanDuty", &KelvoCoolingDto::fanDuty),
                          wire_record::field("fan_num", "fanNum", &KelvoCoolingDto::fanNum),
                          wire_record::field("fans", &KelvoCoolingDto::fans),
                          wire_record::field("settings", &KelvoCoolingDto::settings)};
    }
    KELVO_WIRE_RECORD(KelvoCoolingDto)
};
