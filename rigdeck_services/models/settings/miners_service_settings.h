#pragma once

#include "util/json/json.h"

#include <chrono>
#include <optional>

// The miners service's loop: the refresh period and the rediscovery cycle. A
// default-constructed record holds the defaults.
class MinersServiceSettings {
public:
    static const MinersServiceSettings &defaults();

    // Missing keys take the defaults.
    static MinersServiceSettings fromJson(const Json &json);
    Json toJson() const;

    // `missingSyncsToDelete` lives only in the JSON form; copies and merges drop it.
    MinersServiceSettings copyWith(std::optional<double> statisticsRefreshTime = {},
                                   std::optional<int> rediscoveryIterations = {}) const;
    // Every value of this record is always set, so merging is a copy.
    MinersServiceSettings merge(const MinersServiceSettings &other) const;

    std::chrono::milliseconds statisticsRefreshDuration() const;

    bool operator==(const MinersServiceSettings &) const = default;

    double statisticsRefreshTime = 30.0; // seconds; 0 stops the periodic refresh
    int rediscoveryIterations = 5;
    std::optional<int> missingSyncsToDelete;
};
