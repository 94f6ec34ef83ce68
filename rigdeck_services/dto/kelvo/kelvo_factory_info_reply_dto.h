/*
 * Pairs the list of board records with optional facts about the whole device and its power supply,
 * so the boards can be known while the supply is not.
 */
#pragma once

#include "dto/kelvo/kelvo_factory_info_chain_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The reply of GET /chains/factory-info: the hash boards as they left the factory and the power supply.
struct KelvoFactoryInfoReplyDto {
    std::vector<KelvoFactoryInfoChainDto> chains;
    // Three states: empty says nothing, false says no.
    std::optional<bool> hasPics;
    // For the device as a whole; each board has its own hashrate.
    std::optional<double> hrStock;
    std::optional<QString> psuModel;
    std::optional<QString> psuSerial;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("chains", &KelvoFactoryInfoReplyDto::chains),
            wire_record::field("has_pics", "hasPics", &KelvoFactoryInfoReplyDto::hasPics),
            wire_record::field("hr_stock", "hrStock", &KelvoFactoryInfoReplyDto::hrStock),
            wire_record::field("psu_model", "psuModel", &KelvoFactoryInfoReplyDto::psuModel),
            wire_record::field("psu_serial", "psuSerial", &KelvoFactoryInfoReplyDto::psuSerial)};
    }
    KELVO_WIRE_RECORD(KelvoFactoryInfoReplyDto)
};
