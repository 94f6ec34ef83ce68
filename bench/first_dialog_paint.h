#pragma once

#include "ui_components/dialog/ui_dialog_route.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <functional>
#include <optional>

// The time from its start to the first paint of a dialog route, or of the first widget the
// given test picks (a dialog whose content comes a turn later is open once that is painted).
class FirstDialogPaint : public QObject {
public:
    explicit FirstDialogPaint(std::function<bool(QObject *)> picks = {}) : _picks(std::move(picks))
    {
        if (!_picks)
            _picks = [](QObject *watched) { return qobject_cast<UiDialogRoute *>(watched) != nullptr; };
        qApp->installEventFilter(this);
    }
    ~FirstDialogPaint() override { qApp->removeEventFilter(this); }
    void start()
    {
        _painted.reset();
        _clock.start();
    }
    std::optional<double> painted() const { return _painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!_painted && event->type() == QEvent::Paint && _picks(watched))
            _painted = _clock.nsecsElapsed() / 1e6;
        return false;
    }

private:
    std::function<bool(QObject *)> _picks;
    QElapsedTimer _clock;
    std::optional<double> _painted;
};

// The visible dialog route of the window, if any.
inline UiDialogRoute *openDialog(const QWidget &window)
{
    for (UiDialogRoute *route : window.findChildren<UiDialogRoute *>())
        if (route->isVisible())
            return route;
    return nullptr;
}
