/*
 * Turns the Qt events of one widget into `windowEvent` signals and runs pointer drags. The same
 * `eventFilter` serves both: it stays on the window, and is added to the application while `_drag`
 * is set. `startDrag` first offers the drag to the platform; if that fails, it records the press
 * and the geometry, and `followDrag` places the window from them until the button is released.
 */
#include "screens/common/window/window_manager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

QtWindowManager::QtWindowManager(QWidget *window) : WindowManager(window), _window(window)
{
    _window->installEventFilter(this);
}

QPoint QtWindowManager::position() const
{
    return _window->pos();
}

QSize QtWindowManager::size() const
{
    return _window->size();
}

bool QtWindowManager::isMaximized() const
{
    return _window->isMaximized();
}

bool QtWindowManager::isFullScreen() const
{
    return _window->isFullScreen();
}

void QtWindowManager::minimize()
{
    _window->showMinimized();
}

void QtWindowManager::maximize()
{
    _window->showMaximized();
}

void QtWindowManager::unmaximize()
{
    _window->showNormal();
}

void QtWindowManager::close()
{
    _window->close();
}

void QtWindowManager::startDrag(Qt::Edges edges, QPoint globalPress)
{
    if (QWindow *handle = _window->windowHandle()) {
        const bool started = edges ? handle->startSystemResize(edges) : handle->startSystemMove();
        if (started)
            return;
    }
    // `followDrag` adds the whole way from the press to this geometry, not a step to the latest
    // one, so a clamped resize picks up correctly when the pointer comes back.
    _drag = Drag{edges, globalPress, _window->geometry()};
    // Pointer events can go to a child widget instead of `_window`, where the window's own filter
    // would miss them.
    qApp->installEventFilter(this);
}

bool QtWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    // Comes before the check of `watched`, as the drag's events can be meant for any object. The
    // release position is applied before `_drag` is cleared, because `followDrag` dereferences it.
    if (_drag && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        followDrag(mouse->globalPosition().toPoint());
        if (event->type() == QEvent::MouseButtonRelease) {
            _drag.reset();
            qApp->removeEventFilter(this);
        }
        return true;
    }
    if (watched != _window)
        return false;
    switch (event->type()) {
    case QEvent::Move:
        emit windowEvent(WindowEvent::move);
        break;
    case QEvent::Resize:
        emit windowEvent(WindowEvent::resize);
        break;
    case QEvent::Close:
        emit windowEvent(WindowEvent::close);
        break;
    case QEvent::WindowActivate:
        emit windowEvent(WindowEvent::focus);
        break;
    case QEvent::WindowDeactivate:
        emit windowEvent(WindowEvent::blur);
        break;
    case QEvent::WindowStateChange:
        stateChanged(static_cast<QWindowStateChangeEvent *>(event)->oldState());
        break;
    default:
        break;
    }
    return false;
}

void QtWindowManager::stateChanged(Qt::WindowStates before)
{
    const Qt::WindowStates now = _window->windowState();
    // Compares one state bit before and after, so going from maximized to maximized and full
    // screen emits `enterFullScreen` alone.
    const auto turned = [&](Qt::WindowState state, WindowEvent on, WindowEvent off) {
        if ((before & state) != (now & state))
            emit windowEvent(now & state ? on : off);
    };
    turned(Qt::WindowMaximized, WindowEvent::maximize, WindowEvent::unmaximize);
    turned(Qt::WindowFullScreen, WindowEvent::enterFullScreen, WindowEvent::leaveFullScreen);
    turned(Qt::WindowMinimized, WindowEvent::minimize, WindowEvent::restore);
}

void QtWindowManager::followDrag(QPoint globalPosition)
{
    const QPoint delta = globalPosition - _drag->press;
    QRect geometry = _drag->startGeometry;
    if (!_drag->edges) {
        _window->move(geometry.topLeft() + delta);
        return;
    }
    // A moved edge stops where the minimum size is reached, and the opposite edge stays put.
    // `QRect::right()` is left + width - 1, hence the ones: with left 100, width 400 and minimum
    // width 300, right is 499 and left goes no further than 499 - 300 + 1 = 200.
    const QSize minimum = _window->minimumSize();
    if (_drag->edges & Qt::LeftEdge)
        geometry.setLeft(std::min(geometry.left() + delta.x(), geometry.right() - minimum.width() + 1));
    if (_drag->edges & Qt::RightEdge)
        geometry.setRight(std::max(geometry.right() + delta.x(), geometry.left() + minimum.width() - 1));
    if (_drag->edges & Qt::TopEdge)
        geometry.setTop(std::min(geometry.top() + delta.y(), geometry.bottom() - minimum.height() + 1));
    if (_drag->edges & Qt::BottomEdge)
        geometry.setBottom(std::max(geometry.bottom() + delta.y(), geometry.top() + minimum.height() - 1));
    _window->setGeometry(geometry);
}
