#pragma once

#include "app_infrastructure/app_clock.h"

#include <memory>

// Plugs the seasonal scenes into the window's hooks (`SeasonalScenes`), timed by `clock`: the
// May 4 intro, the New Year music, the New Year snow and the Halloween cobweb.
void installSeasonalScenes(std::shared_ptr<AppClock> clock);
