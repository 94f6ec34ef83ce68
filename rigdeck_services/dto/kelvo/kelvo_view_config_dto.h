#pragma once

#include "dto/kelvo/kelvo_password_change_dto.h"
#include "util/json/json.h"

#include <optional>

// The settings document of a Kelvo device, kept on the device record for cloning and export.
// The sections that nothing here interprets yet are held in their JSON form.
struct KelvoViewConfigDto {
    // The layout of the device's web interface, never interpreted.
    Json layout = Json::object();
    Json miner;
    Json network;
    std::optional<KelvoPasswordChangeDto> password;
    Json regional;
    Json ui;

    // Exactly the keys layout, miner, network, password, regional and ui, in this order.
    Json toJson() const
    {
        return Json{{"layout", layout},     {"miner", miner},       {"network", network},
                    {"password", password}, {"regional", regional}, {"ui", ui}};
    }
    bool operator==(const KelvoViewConfigDto &) const = default;
};
