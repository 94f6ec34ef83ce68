#pragma once

#include "dto/miner/common/cooling_mode_enum.h"
#include "dto/miner/common/fan_dto.h"
#include "util/json/json.h"

#include <optional>
#include <vector>

struct KelvoCoolingDto;

// A device's cooling: its fans, cooling mode and fan duty, each as far as the device reports.
struct CoolingDto {
    std::optional<std::vector<FanDto>> fans;
    std::optional<CoolingModeEnum> coolingMode;
    // The fan duty in percent.
    std::optional<int> duty;

    static CoolingDto fromFanList(std::vector<FanDto> fans);
    // Every speed becomes a healthy fan; no list gives a record without fans.
    static CoolingDto fromRpmList(const std::optional<std::vector<int>> &rpms);
    // From the cooling part of the Kelvo summary: its fans, the mode of its fan settings
    // (none without settings) and its fan duty.
    static CoolingDto fromKelvoSummary(const KelvoCoolingDto &cooling);

    Json toJson() const;
    bool operator==(const CoolingDto &) const = default;
};
