/*
 * Starts the tune at once and books every fade step up front on the given clock, each setting its
 * volume from its own index.
 */
#include "app_services/sound/seasonal_music.h"

#include "app_services/sound/seasonal_tunes.h"

NewYearMusic::NewYearMusic(std::shared_ptr<AppClock> clock, QObject *parent)
    : QObject(parent), _player(seasonal_tunes::newYear())
{
    _player.setVolume(startVolume);
    _player.play();
    for (int i = 0; i < fadeSteps; ++i)
        _steps.push_back(clock->callAfter(fadeStart + i * fadeStep, [this, i] {
            _player.setVolume((fadeSteps - i) / double(fadeSteps) * startVolume);
        }));
}
