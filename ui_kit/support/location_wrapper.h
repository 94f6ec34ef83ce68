#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

// Holds one child, laid out as if the wrapper were not there, and reports the child's size
// after a layout in which it changed. The report comes once the current layout pass is over
// (on the next turn of the event loop), so a listener may change the tree without disturbing
// the layout that caused the report. An exception thrown by the listener is dropped.
class LocationWrapper : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of `child`.
    LocationWrapper(QWidget *child, std::function<void(QSize)> onSizeChanged, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report();

    QPointer<QWidget> _child;
    std::function<void(QSize)> _onSizeChanged;
    std::optional<QSize> _reported;
    bool _scheduled = false;
};
