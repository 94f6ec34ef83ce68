#pragma once

#include "app_services/sound/tune.h"

// The tunes of the seasonal themes, written for this program.
namespace seasonal_tunes {
// A bright bell tune for the New Year splash.
Tune newYear();
// A slow, wide tune under the May 4 intro.
Tune intro();
} // namespace seasonal_tunes
