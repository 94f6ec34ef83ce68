/*
 * Gathers the parts of the settings document into one record, each part decoded by its own type
 * except the layout, which stays raw JSON. The field table pairs each part with its name in the
 * document.
 */
#pragma once

#include "dto/kelvo/kelvo_miner_config_raw_dto.h"
#include "dto/kelvo/kelvo_network_conf_file_dto.h"
#include "dto/kelvo/kelvo_password_change_dto.h"
#include "dto/kelvo/kelvo_regional_settings_dto.h"
#include "dto/kelvo/kelvo_ui_settings_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The settings document of a device as GET /settings gives it; `layout` is the web interface's layout, carried without being read.
struct KelvoViewConfigDto {
    // Starts as an empty object, so a record built in code holds {} here and not null.
    Json layout = Json::object();
    KelvoMinerConfigRawDto miner;
    KelvoNetworkConfFileDto network;
    // The one optional part: empty means no password entry was read, not an entry with default
    // values.
    std::optional<KelvoPasswordChangeDto> password;
    KelvoRegionalSettingsDto regional;
    KelvoUiSettingsDto ui;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("layout", &KelvoViewConfigDto::layout),
                          wire_record::field("miner", &KelvoViewConfigDto::miner),
                          wire_record::field("network", &KelvoViewConfigDto::network),
                          wire_record::field("password", &KelvoViewConfigDto::password),
                          wire_record::field("regional", &KelvoViewConfigDto::regional),
                          wire_record::field("ui", &KelvoViewConfigDto::ui)};
    }
    KELVO_WIRE_RECORD(KelvoViewConfigDto)
};
