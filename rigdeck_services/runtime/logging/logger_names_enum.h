#pragma once

#include "util/enum_names.h"

#include <array>
#include <utility>

// The named loggers; a logger's name is its member's name and appears as a tag of its lines.
enum class LoggerNamesEnum { api, exceptions, isolate, minerDiscoverer, tasks, ui };

template <>
struct EnumNames<LoggerNamesEnum> {
    static constexpr std::array<std::pair<LoggerNamesEnum, const char *>, 6> table{{
        {LoggerNamesEnum::api, "api"},
        {LoggerNamesEnum::exceptions, "exceptions"},
        {LoggerNamesEnum::isolate, "isolate"},
        {LoggerNamesEnum::minerDiscoverer, "minerDiscoverer"},
        {LoggerNamesEnum::tasks, "tasks"},
        {LoggerNamesEnum::ui, "ui"},
    }};
};
