#pragma once

#include "models/settings/app_settings.h"

// The application's settings of the moment, for the models that follow them (a task's parallel
// limit, the unlock logins). The service that loads, keeps and saves them lives above the
// models; it registers here where they are read from.
namespace current_settings {

using Source = const AppSettings *(*)();

// Where the settings are read from; none (the start) means there are none yet.
inline Source source = nullptr;

// The settings of the moment, or null while there are none.
inline const AppSettings *get()
{
    return source ? source() : nullptr;
}

} // namespace current_settings
