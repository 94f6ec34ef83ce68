#pragma once

#include "util/enum_names.h"

#include <QString>
#include <optional>

// A device's cooling mode. `auto_` is the member named "auto" (a keyword in C++).
enum class CoolingModeEnum { auto_, manual, immers };

template <>
struct EnumNames<CoolingModeEnum> {
    static constexpr std::array<std::pair<CoolingModeEnum, const char *>, 3> table{
        {{CoolingModeEnum::auto_, "auto"},
         {CoolingModeEnum::manual, "manual"},
         {CoolingModeEnum::immers, "immers"}}};
};

// The mode a device names, ignoring case; "immersion" is the long form of `immers`.
std::optional<CoolingModeEnum> tryParseCoolingMode(const QString &text);
