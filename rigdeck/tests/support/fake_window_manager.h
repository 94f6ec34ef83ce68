/*
 * Stands in for the desktop's window in tests: it keeps position, size and state in plain fields
 * and reports changes through windowEvent. Each setter stores the new value before it emits, so a
 * listener that asks back already sees it.
 */
#pragma once

#include "screens/common/window/window_manager.h"

#include <vector>

// A window that does what it is told at once and reports it as a desktop would: maximising
// and full screen work without a desktop window manager.
class FakeWindowManager : public WindowManager {
public:
    QPoint position() const override { return _position; }
    QSize size() const override { return _size; }
    bool isMaximized() const override { return _maximized; }
    bool isFullScreen() const override { return _fullScreen; }

    void minimize() override { emit windowEvent(WindowEvent::minimize); }
    void maximize() override { setMaximized(true); }
    void unmaximize() override { setMaximized(false); }
    void close() override
    {
        // Only counts and reports; the object stays usable after a close.
        ++closed;
        emit windowEvent(WindowEvent::close);
    }
    // Records the edges alone and moves nothing.
    void startDrag(Qt::Edges edges, QPoint) override { drags.push_back(edges); }

    void moveTo(QPoint position)
    {
        _position = position;
        emit windowEvent(WindowEvent::move);
    }
    void resizeTo(QSize size)
    {
        _size = size;
        emit windowEvent(WindowEvent::resize);
    }
    // Emits even if the state is unchanged and leaves the size alone, so a test calls resizeTo
    // itself.
    void setMaximized(bool maximized)
    {
        _maximized = maximized;
        emit windowEvent(maximized ? WindowEvent::maximize : WindowEvent::unmaximize);
    }
    void setFullScreen(bool fullScreen)
    {
        _fullScreen = fullScreen;
        emit windowEvent(fullScreen ? WindowEvent::enterFullScreen : WindowEvent::leaveFullScreen);
    }

    int closed = 0;
    std::vector<Qt::Edges> drags;

private:
    QPoint _position{100, 80};
    QSize _size{1280, 832};
    bool _maximized = false;
    bool _fullScreen = false;
};
