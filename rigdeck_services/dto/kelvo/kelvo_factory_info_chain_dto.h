#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The factory data of one hash board.
struct KelvoFactoryInfoChainDto {
    QString boardModel;
    qint64 chipBin = 0;
    qint64 freq = 0;
    double hashrate = 0;
    qint64 id = 0;
    QString serial;
    qint64 volt = 0;

    static constexpr auto fields()
    {
        return std::tuple{
            kelvo_wire::field("board_model", "boardModel", &KelvoFactoryInfoChainDto::boardModel),
            kelvo_wire::field("chip_bin", "chipBin", &KelvoFactoryInfoChainDto::chipBin),
            kelvo_wire::field("freq", "freq", &KelvoFactoryInfoChainDto::freq),
            kelvo_wire::field("hashrate", "hashrate", &KelvoFactoryInfoChainDto::hashrate),
            kelvo_wire::field("id", "id", &KelvoFactoryInfoChainDto::id),
            kelvo_wire::field("serial", "serial", &KelvoFactoryInfoChainDto::serial),
            kelvo_wire::field("volt", "volt", &KelvoFactoryInfoChainDto::volt)};
    }
    KELVO_WIRE_RECORD(KelvoFactoryInfoChainDto)
};
