#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// What happens to the window; any of them is a reason to save its state.
enum class WindowEvent {
    close,
    focus,
    blur,
    maximize,
    unmaximize,
    minimize,
    restore,
    resize,
    move,
    enterFullScreen,
    leaveFullScreen
};

// The frameless window as the frame and its buttons see it: its geometry and states, the
// caption buttons' actions, and moving or resizing by a drag of the pointer. Main thread.
class WindowManager : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QPoint position() const = 0;
    virtual QSize size() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isFullScreen() const = 0;

    virtual void minimize() = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual void close() = 0;

    // Moves (no edges) or resizes the window by the drag that the press at `globalPress`
    // began, until the button is released.
    virtual void startDrag(Qt::Edges edges, QPoint globalPress) = 0;

signals:
    void windowEvent(WindowEvent event);
};

// The window manager of a top-level widget. Without a desktop window manager that moves and
// resizes windows (a bare X server), drags move and resize the window by themselves.
class QtWindowManager : public WindowManager {
    Q_OBJECT

public:
    explicit QtWindowManager(QWidget *window);

    QPoint position() const override;
    QSize size() const override;
    bool isMaximized() const override;
    bool isFullScreen() const override;
    void minimize() override;
    void maximize() override;
    void unmaximize() override;
    void close() override;
    void startDrag(Qt::Edges edges, QPoint globalPress) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stateChanged(Qt::WindowStates before);
    void followDrag(QPoint globalPosition);

    QWidget *_window;
    struct Drag {
        Qt::Edges edges;
        QPoint press;
        QRect startGeometry;
    };
    std::optional<Drag> _drag;
};
