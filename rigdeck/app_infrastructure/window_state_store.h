#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class PreferenceStore;
class QWidget;

// The window's geometry and states as the preference store keeps them ("win_size_x",
// "win_size_y", "win_pos_x", "win_pos_y", "win_maximized", "win_fullscreen").
struct StoredWindowState {
    static constexpr QSize defaultSize{1280, 832};
    static constexpr QSize minimumSize{800, 600};
    static constexpr double defaultPosition = 32;

    QSize size = defaultSize;
    // Used only when both coordinates are stored; the window is centred otherwise.
    std::optional<QPoint> position;
    bool maximized = false;
    bool fullScreen = false;

    // The state in the store; an unreadable store reads as an empty one.
    static StoredWindowState read(const PreferenceStore &store);
    // The stored coordinate when present and not negative, else 32.
    static double positionValue(const PreferenceStore &store, const char *key);

    // Writes the position and size (unless maximised, so that the last normal bounds stay)
    // and both states.
    static void write(PreferenceStore &store, QPoint position, QSize size, bool maximized, bool fullScreen);

    // The window's frame on a screen whose free area is `available`: the stored size, no larger
    // than that area (the default size is taller than many laptop screens) and never below the
    // minimum; at the stored position moved back inside the area, or centred in it when there is
    // no position or the position lies outside it.
    QRect frameWithin(const QRect &available) const;

    // Gives the window its stored state: frameless, at least 800 x 600, its frame within the
    // screen at its position (else the primary screen), then shown, maximised or full screen.
    void applyTo(QWidget &window) const;
};
