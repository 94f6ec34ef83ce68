#pragma once

#include "dto/kelvo/kelvo_fan_dto.h"
#include "dto/miner/common/fan_dto.h"

#include <vector>

// A Kelvo fan as a device fan: healthy exactly when its status is "ok" (a fan without status
// or one reported lost is not).
FanDto toFan(const KelvoFanDto &fan);

// The fans in order.
std::vector<FanDto> toFanList(const std::vector<KelvoFanDto> &fans);
