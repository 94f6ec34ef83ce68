#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>

// Where the seasonal scenes plug into the start-up: the intro that replaces the splash while
// the `starWars` theme is active, and the New Year music of the splash provider. Unset, the
// splash plays as on any day and no music plays.
struct SeasonalScenes {
    // Builds the intro in `parent`; it calls `onComplete` when it has played.
    static std::function<QWidget *(std::function<void()> onComplete, QWidget *parent)> &starWarsIntro();
    // Starts the music; it stops when the returned owner goes.
    static std::function<std::unique_ptr<QObject>()> &newYearMusic();
};
