#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>

class MinerListController;
class UiSizeableTabView;

// The floating panel at the bottom of the device list, with two tabs: the actions on the
// selected rows (deselect, select all, isolate, rescan, clone, unlock, commands) and the view
// controls (search, view type and data mode toggles, sort, filter, grouping, columns or tile
// size, to the top). Labels come and go with the window's width; the keys they show are the
// screen's. Rebuilt, once per turn of the loop, when the list or the panel's state changes.
class MinerListControlPanel : public UiThemedWidget {
    Q_OBJECT

public:
    explicit MinerListControlPanel(MinerListController &list, QWidget *parent = nullptr);
    ~MinerListControlPanel() override;

    UiSizeableTabView *tabs() const { return _tabs; }
    // Rebuilds now rather than on the next turn (for checks).
    void rebuildNow();

protected:
    void themeChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the panel shows of the list's rows and modifiers.
    struct ListShown {
        int selected = 0;
        bool locked = false; // a selected device is locked
        int visible = 0;
        bool ordered = false, filtered = false, grouped = false;
        bool operator==(const ListShown &) const = default;
    };
    ListShown listShown() const;
    void scheduleRebuild();
    QWidget *buildActions();
    QWidget *buildView();
    QWidget *buildSearch();
    int widthStep() const;

    MinerListController &_list;
    QPointer<QWidget> _panel;
    UiSizeableTabView *_tabs = nullptr;
    std::vector<Subscription> _subscriptions;
    bool _pending = false;
    int _step = -1;
    bool _topEnabled = false;
    ListShown _listShown;
};
