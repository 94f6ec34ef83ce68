#pragma once

#include "app_infrastructure/app_clock.h"
#include "app_services/sound/tune_player.h"

#include <QObject>
#include <memory>
#include <vector>

// The New Year music of the splash: the tune starts at 0.75 and, from 15 s on, fades in 100
// steps 50 ms apart, step i setting (100 − i) / 100 × 0.75, down to 0.0075 at 19.95 s. Dropping
// it stops the tune and every pending step.
class NewYearMusic : public QObject {
    Q_OBJECT

public:
    static constexpr double startVolume = 0.75;
    static constexpr std::chrono::milliseconds fadeStart{15000};
    static constexpr std::chrono::milliseconds fadeStep{50};
    static constexpr int fadeSteps = 100;

    explicit NewYearMusic(std::shared_ptr<AppClock> clock, QObject *parent = nullptr);

    const TunePlayer &player() const { return _player; }

private:
    TunePlayer _player;
    std::vector<std::unique_ptr<ClockTimer>> _steps;
};
