#pragma once

#include "dto/kelvo/kelvo_mode_raw_dto_name_enum.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The cooling mode: with "manual" `param` is a fan duty in percent, with "auto" a temperature.
struct KelvoModeRawDto {
    KelvoModeRawDtoNameEnum name;
    std::optional<qint64> param;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("name", "name", &KelvoModeRawDto::name),
                          kelvo_wire::field("param", "param", &KelvoModeRawDto::param)};
    }
    KELVO_WIRE_RECORD(KelvoModeRawDto)
};
