#pragma once

#include "util/enum_names.h"

#include <array>
#include <utility>

// Logging levels from lowest to highest, so that `<` compares severity. `all`, `nothing`
// and `off` only serve as thresholds; `off` for an output means the output is not created.
enum class LogLevel { all, verbose, trace, debug, info, warning, error, wtf, fatal, nothing, off };

template <>
struct EnumNames<LogLevel> {
    static constexpr std::array<std::pair<LogLevel, const char *>, 11> table{{
        {LogLevel::all, "all"},
        {LogLevel::verbose, "verbose"},
        {LogLevel::trace, "trace"},
        {LogLevel::debug, "debug"},
        {LogLevel::info, "info"},
        {LogLevel::warning, "warning"},
        {LogLevel::error, "error"},
        {LogLevel::wtf, "wtf"},
        {LogLevel::fatal, "fatal"},
        {LogLevel::nothing, "nothing"},
        {LogLevel::off, "off"},
    }};
};
