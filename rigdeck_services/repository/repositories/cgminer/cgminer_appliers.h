#pragma once

#include "models/common/firmware_vendor_enum.h"
#include "repository/repositories/cgminer/cgminer_receivers.h"

#include <QString>

class MinerFields;

// How a read through the cgminer API is written into the miner record, on the main thread.
// `label` ("Stock", "Braiins", "Luxor") is the tag of the model text. A field whose sources
// all gave nothing keeps its value.
namespace cgminer_appliers {

// The model, "#" and the label: the statistics' type; else the first device-details entry's
// name and model ("Auradine" and its model in a refresh read of an Auradine dialect); else,
// with a statistics record, its first status entry's description; else, when the summary
// names its build (WhatsMiner's "Firmware Version"), the name of the device's `family`; else
// "Unknown".
QString modelText(const CgMinerUpdateStatisticsResult &result, const QString &label, bool refresh,
                  FirmwareVendorEnum family = FirmwareVendorEnum::unknown);

// A refresh: the model text always, then the statistics.
void discoverStatsApplier(const CgMinerUpdateStatisticsResult &result, MinerFields &miner,
                          const QString &label);
// The statistics: offline when nothing answered; the model only when the record has none.
void updateStatsApplier(const CgMinerUpdateStatisticsResult &result, MinerFields &miner,
                        const QString &label);

} // namespace cgminer_appliers
