#pragma once

#include "dto/kelvo/kelvo_mode_raw_dto_name_enum.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The cooling mode: with "manual" `param` is a fan duty in percent, with "auto" a temperature.
struct KelvoModeRawDto {
    KelvoModeRawDtoNameEnum name;
    std::optional<qint64> param;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("name", &KelvoModeRawDto::name),
                          wire_record::field("param", &KelvoModeRawDto::param)};
    }
    KELVO_WIRE_RECORD(KelvoModeRawDto)
};
