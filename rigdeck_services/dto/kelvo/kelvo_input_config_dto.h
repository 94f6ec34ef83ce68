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
        return Json{{"layout", Json::object()}, {"miner", wire_record::writeValue(miner)},
                    {"network", nullptr},       {"password", wire_record::writeValue(password)},
                    {"regional", nullptr},      {"ui", nullptr}};
    }
};
