#pragma once

#include "dto/kelvo/kelvo_miner_config_raw_dto.h"
#include "dto/kelvo/kelvo_password_change_dto.h"

// A settings change for POST /settings: a pool change carries the mining configuration, a
// password change the password. Written only; the sections it never changes go as null.
struct KelvoInputConfigDto {
    std::optional<KelvoMinerConfigRawDto> miner;
    std::optional<KelvoPasswordChangeDto> password;

    Json toJson() const
    {
        return Json{{"layout", Json::object()}, {"miner", kelvo_wire::writeValue(miner)},
                    {"network", nullptr},       {"password", kelvo_wire::writeValue(password)},
                    {"regional", nullptr},      {"ui", nullptr}};
    }
};
