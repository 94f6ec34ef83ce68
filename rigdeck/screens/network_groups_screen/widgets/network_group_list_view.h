#pragma once

#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/rows_list/app_rows_list.h"

#include <QVariantAnimation>
#include <optional>

// The cards of the groups screen as a rows list. A card's checkbox selects it; its handle drags
// it at once (no long press) to another place, which `onReorder` receives as the old index and
// the new one counted before the removal; over the handle the pointer is the up-down one and a
// tooltip tells what it does. Each card repaints as its refresh progresses.
class NetworkGroupListView : public AppRowsList<NetworkGroupController> {
    Q_OBJECT

public:
    NetworkGroupListView(UiThemePtr theme, NetworkGroupListController &controller, QWidget *parent = nullptr);

    // Follows the controller's groups.
    void setGroups(const NetworkGroupList &groups);
    // The row under `position` (in the viewport), or -1.
    int rowAt(QPointF position) const;
    // Where a card dragged to `position` would go, counted before its removal.
    int dropIndexAt(QPointF position) const;
    // The arrow after the title under the pointer: 0 hidden … 1 shown, fading over 150 ms.
    double titleArrowOpacity() const;

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Repaints the card of a group whose refresh progressed, if it is in view.
    void repaintProgress(NetworkGroupController *group);
    bool onHandle(QPointF position) const;
    bool onTitle(QPointF position) const;
    void pointTitle(NetworkGroupController *group);
    void openMenu(NetworkGroupController &group, const QRectF &anchor);

    QPointer<NetworkGroupListController> _controller;
    struct Drag {
        int row;
        QPointF position;
    };
    std::optional<Drag> _drag;
    QVariantAnimation _lift;
    QVariantAnimation _arrow;
    NetworkGroupController *_pointedTitle = nullptr;
    QPointer<NetworkGroupController> _arrowGroup; // the title whose arrow shows or fades
};
