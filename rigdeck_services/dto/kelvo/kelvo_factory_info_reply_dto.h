#pragma once

#include "dto/kelvo/kelvo_factory_info_chain_dto.h"
#include "dto/kelvo/kelvo_wire_record.h"

// The reply of GET /chains/factory-info: the hash boards as they left the factory and the power supply.
struct KelvoFactoryInfoReplyDto {
    std::vector<KelvoFactoryInfoChainDto> chains;
    std::optional<bool> hasPics;
    std::optional<double> hrStock;
    std::optional<QString> psuModel;
    std::optional<QString> psuSerial;

    static constexpr auto fields()
    {
        return std::tuple{kelvo_wire::field("chains", "chains", &KelvoFactoryInfoReplyDto::chains),
                          kelvo_wire::field("has_pics", "hasPics", &KelvoFactoryInfoReplyDto::hasPics),
                          kelvo_wire::field("hr_stock", "hrStock", &KelvoFactoryInfoReplyDto::hrStock),
                          kelvo_wire::field("psu_model", "psuModel", &KelvoFactoryInfoReplyDto::psuModel),
                          kelvo_wire::field("psu_serial", "psuSerial", &KelvoFactoryInfoReplyDto::psuSerial)};
    }
    KELVO_WIRE_RECORD(KelvoFactoryInfoReplyDto)
};
