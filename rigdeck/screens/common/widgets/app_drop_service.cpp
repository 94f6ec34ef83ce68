/*
 * Sorts dropped URLs into files and folders, and tracks whether a drag is over the application by
 * watching events through a filter on the application object. Enter, leave and drop events feed
 * one shared flag, which is published only when it changes.
 */
#include "screens/common/widgets/app_drop_service.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>

DroppedPaths DroppedPaths::classify(const QList<QUrl> &urls)
{
    DroppedPaths paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (info.isFile())
            paths.files << path;
        else if (info.isDir())
            paths.directories << path;
    }
    return paths;
}

DroppedPaths DroppedPaths::classify(const QMimeData *mime)
{
    return mime && mime->hasUrls() ? classify(mime->urls()) : DroppedPaths{};
}

AppDropService &AppDropService::instance()
{
    // Made at the first call and not deleted; the application object must exist by then, as the
    // constructor installs the filter on it.
    static AppDropService *service = new AppDropService;
    return *service;
}

AppDropService::AppDropService()
{
    qApp->installEventFilter(this);
}

bool AppDropService::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
        ++_enters;
        if (!_dragging.value())
            _dragging.add(true);
        break;
    case QEvent::DragLeave: {
        const quint64 enters = _enters;
        // Enter makes the count 1 and a leave remembers 1; if another enter makes it 2 before the
        // timer fires, the flag stays true.
        QTimer::singleShot(0, this, [this, enters] {
            if (_enters == enters && _dragging.value())
                _dragging.add(false);
        });
        break;
    }
    case QEvent::Drop:
        // Seen before the widget handles the drop, so the overlays are gone when it acts.
        if (_dragging.value())
            _dragging.add(false);
        break;
    default:
        break;
    }
    // The service only watches: events go on to their widgets.
    return false;
}
