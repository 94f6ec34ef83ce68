/*
 * Pairs an event text with the chain it concerns, if one is given.
 */
#pragma once

#include "dto/kelvo/kelvo_miner_event_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// What happened at an annotation.
struct KelvoTimeRecordMetricAnnotationDataDto {
    // Test for presence: an absent chain must not be read as chain 0.
    std::optional<qint64> chainId;
    KelvoMinerEventDto type;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("chain_id", "chainId", &KelvoTimeRecordMetricAnnotationDataDto::chainId),
            wire_record::field("type", &KelvoTimeRecordMetricAnnotationDataDto::type)};
    }
    KELVO_WIRE_RECORD(KelvoTimeRecordMetricAnnotationDataDto)
};
