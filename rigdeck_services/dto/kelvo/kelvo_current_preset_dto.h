#pragma once

#include "dto/kelvo/kelvo_autotune_preset_status_dto.h"
#include "dto/kelvo/kelvo_globals_raw_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The autotune preset the device runs, identified by `name`; `pretty` is its display text.
struct KelvoCurrentPresetDto {
    bool moddedPsuRequired = false;
    QString name;
    QString pretty;
    KelvoAutotunePresetStatusDto status;
    std::optional<KelvoGlobalsRawDto> globals;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("modded_psu_required", "moddedPsuRequired",
                                            &KelvoCurrentPresetDto::moddedPsuRequired),
                          kelvo_wire::field("name", "name", &KelvoCurrentPresetDto::name),
                          kelvo_wire::field("pretty", "pretty", &KelvoCurrentPresetDto::pretty),
                          kelvo_wire::field("status", "status", &KelvoCurrentPresetDto::status),
                          kelvo_wire::field("globals", "globals", &KelvoCurrentPresetDto::globals)};
    }
    KELVO_WIRE_RECORD(KelvoCurrentPresetDto)
};
