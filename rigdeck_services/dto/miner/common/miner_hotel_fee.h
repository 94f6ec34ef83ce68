/*
 * Carries the fee settings as a plain value; the JSON form keeps address, worker and percentage
 * even while the fee is disabled.
 */
#pragma once

#include "util/json/json.h"

#include <QString>

// The hosting-fee pool of a device.
struct MinerHotelFee {
    QString url;
    QString worker;
    double percent = 0.0;
    bool isEnabled = false;

    Json toJson() const
    {
        return Json{{"url", url}, {"worker", worker}, {"percent", percent}, {"isEnabled", isEnabled}};
    }
    bool operator==(const MinerHotelFee &) const = default;
};
