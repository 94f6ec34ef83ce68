#pragma once

#include "util/json/json.h"

// One fan of a device.
struct FanDto {
    int rpm = 0;
    // Whether the device reports the fan as healthy.
    bool isOk = false;

    Json toJson() const { return Json{{"rpm", rpm}, {"isOk", isOk}}; }
    bool operator==(const FanDto &) const = default;
};
