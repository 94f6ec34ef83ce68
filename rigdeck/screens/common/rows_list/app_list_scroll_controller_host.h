#pragma once

#include <QObject>

// The one sideways position of a rows list's value bands. Every row paints its band at it, so
// scrolling any band (by wheel or drag) or the scrollbar moves them all, and a row that comes
// into view later starts there. It stays within 0 and the bands' extent.
class AppListScrollControllerHost : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    double offset() const { return _offset; }
    double extent() const { return _extent; }

    // Moves every band to `offset` (within the extent); nothing happens when it is already there.
    void jumpTo(double offset);
    // How far the bands scroll; the offset follows when it shrinks below it.
    void setExtent(double extent);

signals:
    void offsetChanged(double offset);
    void extentChanged(double extent);

private:
    double _offset = 0;
    double _extent = 0;
};
