#pragma once

#include "screens/common/widgets/app_drop_service.h"
#include "support/ui_themed_widget.h"

#include <functional>

// A zone that takes files and folders dropped on it. While something is dragged over the
// window it shows, over its child, a dashed outline with the hint, marked while the drag is
// over the zone itself. A drop hands the files, then (with a callback for them) the folders.
class AppDropTarget : public UiThemedWidget {
    Q_OBJECT

public:
    using PathsCallback = std::function<void(const QStringList &)>;

    AppDropTarget(QWidget *child, QString hint, PathsCallback onFiles, PathsCallback onDirectories = {},
                  QWidget *parent = nullptr);

    bool isOverlayShown() const;
    bool isActive() const { return _active.value(); }
    // The outline's colour now.
    QColor outlineColor() const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Overlay;
    QString _hint;
    PathsCallback _onFiles;
    PathsCallback _onDirectories;
    Overlay *_overlay;
    StreamSubject<bool> _active{false};
    Subscription _dragging;
};
