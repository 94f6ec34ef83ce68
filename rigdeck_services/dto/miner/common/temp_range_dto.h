#pragma once

#include "util/json/json.h"

#include <QString>
#include <optional>
#include <vector>

// A range of temperatures in degrees Celsius, with the per-board ranges it was built from.
struct TempRangeDto {
    int max = 0;
    int min = 0;
    // The per-board ranges in board order; empty for a range read from plain values.
    std::vector<TempRangeDto> plates;

    // The overall range of the present boards, which become its plates; nothing when no
    // board is present.
    static std::optional<TempRangeDto> fromList(const std::vector<std::optional<TempRangeDto>> &boards);
    // The range of plain temperatures; nothing for no values.
    static std::optional<TempRangeDto> fromIntList(const std::vector<int> &values);

    // By max only: the hottest range sorts last.
    int compareTo(const TempRangeDto &other) const;
    // "55~72"
    QString toString() const;

    Json toJson() const;
    bool operator==(const TempRangeDto &) const = default;
};
