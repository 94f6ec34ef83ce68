#pragma once

#include "runtime/logging/app_logger.h"
#include "runtime/logging/logger_names_enum.h"

#include <functional>

// The named loggers for code below the logging service (tasks, repositories, the plugin): the
// service installs the source of its running session; without one a logger writes nothing.
// Main thread only, as the service is.
using NamedLoggerSource = std::function<AppLogger(LoggerNamesEnum)>;

AppLogger namedLogger(LoggerNamesEnum name);
// Replaces the source; an empty one leaves loggers that write nothing.
void setNamedLoggerSource(NamedLoggerSource source);
