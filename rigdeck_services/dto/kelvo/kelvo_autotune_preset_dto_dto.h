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
            kelvo_wire::field("modded_psu_required", "moddedPsuRequired",
                              &KelvoAutotunePresetDtoDto::moddedPsuRequired),
            kelvo_wire::field("name", "name", &KelvoAutotunePresetDtoDto::name),
            kelvo_wire::field("pretty", "pretty", &KelvoAutotunePresetDtoDto::pretty),
            kelvo_wire::field("status", "status", &KelvoAutotunePresetDtoDto::status),
            kelvo_wire::field("tune_settings", "tuneSettings", &KelvoAutotunePresetDtoDto::tuneSettings)};
    }
    KELVO_WIRE_RECORD(KelvoAutotunePresetDtoDto)
};

// A device's presets by name, in reply order; a later preset of a name replaces the earlier.
using KelvoPresetsByName = std::vector<std::pair<QString, KelvoAutotunePresetDtoDto>>;
