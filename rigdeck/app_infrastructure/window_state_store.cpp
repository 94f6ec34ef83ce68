/*
 * Turns stored preferences into a window frame that fits the current screen, and writes the
 * window's bounds back. read() fills gaps with defaults, applyTo() picks the screen and leaves the
 * geometry to frameWithin(), and write() stores the values for the next read(). Both directions
 * share the keys below, so renaming one loses what was saved under it.
 */
#include "app_infrastructure/window_state_store.h"

#include "app_infrastructure/preference_store.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
const QString kSizeX = QStringLiteral("win_size_x");
const QString kSizeY = QStringLiteral("win_size_y");
// read() also passes the two position keys to positionValue() as literals, which must stay equal
// to these.
const QString kPosX = QStringLiteral("win_pos_x");
const QString kPosY = QStringLiteral("win_pos_y");
const QString kMaximized = QStringLiteral("win_maximized");
const QString kFullScreen = QStringLiteral("win_fullscreen");

double number(const PreferenceStore &store, const QString &key, double fallback)
{
    bool ok = false;
    const double value = store.value(key).toDouble(&ok);
    return ok ? value : fallback;
}
} // namespace

double StoredWindowState::positionValue(const PreferenceStore &store, const char *key)
{
    // The fallback of -1 sends a value that is no number down the same path as a stored negative:
    // both give 32.
    const double value = number(store, QLatin1String(key), -1);
    return value < 0 ? defaultPosition : value;
}

StoredWindowState StoredWindowState::read(const PreferenceStore &store)
{
    StoredWindowState state;
    if (!store.isReadable())
        return state;
    const int width = static_cast<int>(number(store, kSizeX, defaultSize.width()));
    const int height = static_cast<int>(number(store, kSizeY, defaultSize.height()));
    // Each side is raised on its own: a stored 640 x 900 becomes 800 x 900.
    state.size = QSize(std::max(width, minimumSize.width()), std::max(height, minimumSize.height()));
    if (store.contains(kPosX) && store.contains(kPosY))
        state.position = QPoint(static_cast<int>(positionValue(store, "win_pos_x")),
                                static_cast<int>(positionValue(store, "win_pos_y")));
    state.maximized = store.value(kMaximized, false).toBool();
    state.fullScreen = store.value(kFullScreen, false).toBool();
    return state;
}

void StoredWindowState::write(PreferenceStore &store, QPoint position, QSize size, bool maximized,
                              bool fullScreen)
{
    if (!maximized) {
        store.setValue(kPosX, static_cast<double>(position.x()));
        store.setValue(kPosY, static_cast<double>(position.y()));
        store.setValue(kSizeX, static_cast<double>(size.width()));
        store.setValue(kSizeY, static_cast<double>(size.height()));
    }
    store.setValue(kMaximized, maximized);
    store.setValue(kFullScreen, fullScreen);
    store.sync();
}

QRect StoredWindowState::frameWithin(const QRect &available) const
{
    // With no area to fit into, the stored size and position are used as they are.
    if (available.isEmpty())
        return {position.value_or(QPoint()), size};
    // The minimum is applied last and so wins over the area. In an area of 1366 x 728 at 0,0 the
    // default 1280 x 832 becomes 1280 x 728.
    QRect frame(QPoint(), size.boundedTo(available.size()).expandedTo(minimumSize));
    if (!position || !available.contains(*position)) {
        frame.moveCenter(available.center());
        return frame;
    }
    // Moved back over the edges it crosses; a screen below the minimum size keeps the top left.
    frame.moveTopLeft(*position);
    // QRect::right() is left + width - 1, hence the + 1. With that area and frame, a stored left
    // of 200 becomes 1365 - 1280 + 1 = 86.
    frame.moveLeft(std::max(available.left(), std::min(frame.left(), available.right() - frame.width() + 1)));
    frame.moveTop(std::max(available.top(), std::min(frame.top(), available.bottom() - frame.height() + 1)));
    return frame;
}

void StoredWindowState::applyTo(QWidget &window) const
{
    // Set before the window is shown, since changing a flag hides a visible window.
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setMinimumSize(minimumSize);
    const QScreen *screen = position ? QGuiApplication::screenAt(*position) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    window.setGeometry(frameWithin(screen ? screen->availableGeometry() : QRect()));
    if (fullScreen)
        window.showFullScreen();
    else
        window.show();
    if (maximized)
        window.showMaximized();
}
