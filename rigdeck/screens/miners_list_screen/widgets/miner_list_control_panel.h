#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>

class MinerListController;
class UiButton;
class UiSizeableTabView;

// The floating panel at the bottom of the device list, with two tabs: the actions on the
// selected rows (deselect, select all, isolate, rescan, clone, unlock, commands) and the view
// controls (search, view type and data mode toggles, sort, filter, grouping, columns or tile
// size, to the top). Labels come and go with the window's width; the keys they show are the
// screen's. Once per turn of the loop after the list or the panel's state changes, a tab is
// made again only when the buttons it holds change (a button comes or goes, a width step, the
// search, the view type); counts, toggles and states are updated in place, so that an open
// menu or a focused field of the panel outlives a result.
class MinerListControlPanel : public UiThemedWidget {
    Q_OBJECT

public:
    explicit MinerListControlPanel(MinerListController &list, QWidget *parent = nullptr);
    ~MinerListControlPanel() override;

    UiSizeableTabView *tabs() const { return _tabs; }

protected:
    void themeChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Which buttons the actions tab holds.
    struct ActionsShape {
        int step = -1;
        bool selectAll = false; // some visible row is not selected
        bool clone = false;     // a clone source with its settings
        bool unlock = false;    // a selected device is locked
        bool operator==(const ActionsShape &) const = default;
    };
    // Which controls the view tab holds.
    struct ViewShape {
        bool search = false;
        bool narrow = false; // a window narrower than 180 u2: a shorter search field
        bool showActions = false;
        bool overview = false;
        bool operator==(const ViewShape &) const = default;
    };
    // A view control whose look follows the list: selected, active or enabled.
    struct Stateful {
        QWidget *widget;
        std::function<bool()> state;
        void (*apply)(QWidget *widget, const UiTheme &theme, bool state);
    };

    // The shape for the rows as they are, and how many of the visible ones are selected.
    ActionsShape actionsShape(int &selected) const;
    ViewShape viewShape() const;
    void scheduleFollow();
    // Makes again the tabs whose shape changed, then shows the list's values in them.
    void follow();
    QWidget *buildActions();
    QWidget *buildView();
    QWidget *buildSearch();
    int widthStep() const;

    MinerListController &_list;
    QPointer<QWidget> _panel;
    UiSizeableTabView *_tabs = nullptr;
    QWidget *_actions = nullptr;
    QWidget *_view = nullptr;
    ActionsShape _actionsShape;
    ViewShape _viewShape;
    UiButton *_selection = nullptr;
    UiButton *_clone = nullptr;
    std::vector<Stateful> _stateful;
    std::vector<Subscription> _subscriptions;
    bool _pending = false;
    bool _topEnabled = false;
};
