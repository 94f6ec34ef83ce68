#pragma once

#include "dto/kelvo/kelvo_autotune_preset_status_dto.h"
#include "dto/kelvo/kelvo_autotune_results_item_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

#include <QString>
#include <utility>
#include <vector>

// One autotune preset the device offers, identified by `name`.
struct KelvoAutotunePresetDtoDto {
    bool moddedPsuRequired = false;
    QString name;
    QString pretty;
    KelvoAutotunePresetStatusDto status;
    std::optional<KelvoAutotuneResultsItemDto> tuneSettings;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("modded_psu_required", "moddedPsuRequired",
                               &KelvoAutotunePresetDtoDto::moddedPsuRequired),
            wire_record::field("name", &KelvoAutotunePresetDtoDto::name),
            wire_record::field("pretty", &KelvoAutotunePresetDtoDto::pretty),
            wire_record::field("status", &KelvoAutotunePresetDtoDto::status),
            wire_record::field("tune_settings", "tuneSettings", &KelvoAutotunePresetDtoDto::tuneSettings)};
    }
    KELVO_WIRE_RECORD(KelvoAutotunePresetDtoDto)
};

// A device's presets by name, in reply order; a later preset of a name replaces the earlier.
using KelvoPresetsByName = std::vector<std::pair<QString, KelvoAutotunePresetDtoDto>>;
