/*
 * Keeps one board's identity and rated figures, all in plain types, so a missing figure looks like
 * 0 and a missing text like an empty one.
 */
#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The factory data of one hash board.
struct KelvoFactoryInfoChainDto {
    QString boardModel;
    qint64 chipBin = 0;
    qint64 freq = 0;
    // Can hold a fraction, while the frequency and voltage beside it are whole numbers.
    double hashrate = 0;
    qint64 id = 0;
    QString serial;
    qint64 volt = 0;

    static constexpr auto fields()
    {
        return std::tuple{
            wire_record::field("board_model", "boardModel", &KelvoFactoryInfoChainDto::boardModel),
            wire_record::field("chip_bin", "chipBin", &KelvoFactoryInfoChainDto::chipBin),
            wire_record::field("freq", &KelvoFactoryInfoChainDto::freq),
            wire_record::field("hashrate", &KelvoFactoryInfoChainDto::hashrate),
            wire_record::field("id", &KelvoFactoryInfoChainDto::id),
            wire_record::field("serial", &KelvoFactoryInfoChainDto::serial),
            wire_record::field("volt", &KelvoFactoryInfoChainDto::volt)};
    }
    KELVO_WIRE_RECORD(KelvoFactoryInfoChainDto)
};
