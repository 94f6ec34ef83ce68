/*
 * Groups the mining state with its time and an optional description.
 */
#pragma once

#include "dto/kelvo/kelvo_miner_state_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The state of the mining process inside the statistics.
struct KelvoMinerStatusDto {
    // Absent and empty text are different states here.
    std::optional<QString> description;
    KelvoMinerStateDto minerState;
    wire_record::Number minerStateTime;

    static constexpr auto fields()
    {
        // KelvoStatusPaneDto has the same three keys, so a changed key or type concerns both
        // records.
        return std::tuple{
            wire_record::field("description", &KelvoMinerStatusDto::description),
            wire_record::field("miner_state", "minerState", &KelvoMinerStatusDto::minerState),
            wire_record::field("miner_state_time", "minerStateTime", &KelvoMinerStatusDto::minerStateTime)};
    }
    KELVO_WIRE_RECORD(KelvoMinerStatusDto)
};
