#pragma once

#include "util/json/json.h"

// Which part of a device's metrics history to read: the last `metricsSlice` seconds, one
// point every `metricsStep` seconds, at most `metricsLimit` points.
struct GetMetricsTaskParam {
    int metricsSlice = 0;
    int metricsStep = 0;
    int metricsLimit = 200;

    Json toJson() const
    {
        return Json{
            {"metricsSlice", metricsSlice}, {"metricsStep", metricsStep}, {"metricsLimit", metricsLimit}};
    }
};
