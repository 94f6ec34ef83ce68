#pragma once

#include "util/streams/stream_subject.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QMimeData;

// The paths of a drop, by kind: what is neither a file nor a folder, or cannot be looked up
// (it was deleted meanwhile), is left out.
struct DroppedPaths {
    QStringList files;
    QStringList directories;

    static DroppedPaths classify(const QList<QUrl> &urls);
    static DroppedPaths classify(const QMimeData *mime);
};

// Whether something is being dragged over a window of the application, from the drag's entry
// until it leaves the windows or is dropped. It watches the drag events of every widget, so a
// drop zone knows of a drag that is not over it yet.
class AppDropService : public QObject {
    Q_OBJECT

public:
    static AppDropService &instance();

    const StreamSubject<bool> &dragging() const { return _dragging; }
    Stream<bool> draggingStream() const { return _dragging.stream(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppDropService();

    StreamSubject<bool> _dragging{false};
    // Moving from one widget to another leaves one before entering the next: a leave only
    // counts when no enter follows in the same turn of the loop.
    quint64 _enters = 0;
};
