#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>
#include <chrono>

// The vertical scroll position of the device list, apart from the view that shows it: the
// list views, the keyboard's scroll actions and the list controller share it. The view that
// shows the list attaches itself, reports the user's scrolling and the list's extent, and
// follows `offsetChanged`; with no view attached the position stays where it is.
class ListScrollController : public QObject {
    Q_OBJECT

public:
    explicit ListScrollController(QObject *parent = nullptr);

    // Whether a view shows the list (the position means something only then).
    bool hasClients() const { return _clients > 0; }
    void attach() { ++_clients; }
    void detach() { --_clients; }

    double offset() const { return _offset; }
    double maxScrollExtent() const { return _maxScrollExtent; }
    // The view's extent; the position follows when it shrinks below it.
    void setMaxScrollExtent(double extent);

    // Moves to `offset` within 0 and the extent at once, stopping an animation.
    void jumpTo(double offset);
    // Moves to `offset` over `duration` along `curve`.
    void animateTo(double offset, std::chrono::milliseconds duration, QEasingCurve curve);

signals:
    // Every new position, whoever moved it.
    void offsetChanged(double offset);

private:
    void moveTo(double offset);

    int _clients = 0;
    double _offset = 0;
    double _maxScrollExtent = 0;
    QVariantAnimation _animation;
};
