#pragma once

#include "dto/kelvo/kelvo_wire_record.h"

// The global frequency and voltage of the current preset and of the overclock settings.
struct KelvoGlobalsRawDto {
    std::optional<qint64> freq;
    std::optional<qint64> volt;

    static constexpr auto fields()
    {
        return std::tuple{wire_record::field("freq", &KelvoGlobalsRawDto::freq),
                          wire_record::field("volt", &KelvoGlobalsRawDto::volt)};
    }
    KELVO_WIRE_RECORD(KelvoGlobalsRawDto)
};
