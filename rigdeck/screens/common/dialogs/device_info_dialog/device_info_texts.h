#pragma once

#include "dto/miner/common/chain_state_enum.h"
#include "dto/miner/common/cooling_dto.h"
#include "models/miner/miner_field_enum.h"
#include "models/tasks/types/device_presets.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <chrono>
#include <optional>
#include <vector>

class Miner;

// What the device panel shows of a device record, apart from the views: the preset plates, the
// fans, the chain line, and the charts' periods and device times.
namespace device_info {

using Presets = DevicePresetsByName;

// " W", and "° С" whose last letter is the Cyrillic capital ES.
extern const QString wattUnits;
extern const QString temperatureUnits;

// The preset fields the presets row shows: none when no preset field is set; else the current
// preset, the minimum when set, the top when set or when the minimum is not.
std::vector<MinerFieldEnum> presetFields(const Miner &miner);

struct PresetPlate {
    QString label;
    // "Tuned" beside the value when the row has room for badges.
    std::optional<QString> badge;
    QString value;
    // Whether the value is a preset's own text (shrunk to fit) rather than the field's.
    bool fromPreset = false;
};
PresetPlate presetPlate(const Miner &miner, MinerFieldEnum field, const Presets &presets, bool badges);

struct FanValue {
    QString text;
    bool fault = false;
};
// The fan at `index` (0 to 3): "--" without one, the error text for a faulty one, else its speed.
FanValue fanValue(const std::optional<CoolingDto> &cooling, int index);

// Each chain's state name capitalised, followed by a blank.
struct ChainPiece {
    QString text;
    ChainStateEnum state;
};
std::vector<ChainPiece> chainPieces(const std::vector<ChainStateEnum> &states);

// A chart period: the step the device is asked for and the distance between time labels.
struct Period {
    int hours;
    std::chrono::seconds step;
    std::chrono::seconds labelInterval;
};
// 24, 12, 6 and 1 hours, the menu's order.
const std::array<Period, 4> &periods();
Period periodOf(int hours);

// The time value of a chart (seconds since the epoch) as the device's wall clock: shifted by
// the device's "GMT±h" zone, and marked UTC so that it formats the same on any computer.
QDateTime deviceTime(double x, const std::optional<QString> &timezone);

} // namespace device_info
