#pragma once

#include "dto/kelvo/kelvo_miner_state_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The state of the mining process inside the statistics.
struct KelvoMinerStatusDto {
    std::optional<QString> description;
    KelvoMinerStateDto minerState;
    KelvoNumberFromText minerStateTime;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("description", "description", &KelvoMinerStatusDto::description),
            kelvo_wire::field("miner_state", "minerState", &KelvoMinerStatusDto::minerState),
            kelvo_wire::field("miner_state_time", "minerStateTime", &KelvoMinerStatusDto::minerStateTime)};
    }
    KELVO_WIRE_RECORD(KelvoMinerStatusDto)
};
