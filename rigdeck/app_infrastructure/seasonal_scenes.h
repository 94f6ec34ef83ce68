#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>

// Where the seasonal scenes plug into the window: the intro that replaces the splash while
// the `starWars` theme is active, the New Year music of the splash provider, and the layers the
// app screen lays under and over its content. Unset, the splash plays as on any day, no music
// plays and the app screen wears no decoration.
struct SeasonalScenes {
    // Builds the intro in `parent`; it calls `onComplete` when it has played.
    static std::function<QWidget *(std::function<void()> onComplete, QWidget *parent)> &starWarsIntro();
    // Starts the music; it stops when the returned owner goes.
    static std::function<std::unique_ptr<QObject>()> &newYearMusic();
    // Build a layer that covers `appScreen`, follows its size, the active theme and the
    // header's switch by itself and lets the pointer through: the backdrop lies under the
    // content (the New Year snow of the header and the footer), the overlay over it (the
    // Halloween cobweb). The app screen owns them.
    static std::function<QWidget *(QWidget *appScreen)> &appScreenBackdrop();
    static std::function<QWidget *(QWidget *appScreen)> &appScreenOverlay();
};
