/*
 * Describes the running preset with the same leading fields as KelvoAutotunePresetDtoDto, but with
 * global frequency and voltage where that one has a tuning result.
 */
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
    // Two levels can be empty: the whole record, or the frequency or voltage inside it. Check both
    // before reading a number.
    std::optional<KelvoGlobalsRawDto> globals;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("modded_psu_required", "moddedPsuRequired",
                                             &KelvoCurrentPresetDto::moddedPsuRequired),
                          wire_record::field("name", &KelvoCurrentPresetDto::name),
                          wire_record::field("pretty", &KelvoCurrentPresetDto::pretty),
                          wire_record::field("status", &KelvoCurrentPresetDto::status),
                          wire_record::field("globals", &KelvoCurrentPresetDto::globals)};
    }
    KELVO_WIRE_RECORD(KelvoCurrentPresetDto)
};
