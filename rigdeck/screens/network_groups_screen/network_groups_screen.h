#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <memory>
#include <vector>

class AppActionBar;
class NetworkGroupListController;
class NetworkGroupListView;
class NetworkGroupsActionBar;
class NetworkGroupsScreenHeader;
class QStackedWidget;
class QVBoxLayout;

// The page of the route "/": the totals of all groups with the pause between statistics
// passes, the cards of the groups (or an invitation to create or import one), and while groups
// are selected a bar of bulk actions. It owns the groups' list controller and binds the
// screen's keys: Escape, Ctrl+A, Ctrl+R, Ctrl+S, Ctrl+P and the scrolling keys.
class NetworkGroupsScreen : public UiThemedWidget {
    Q_OBJECT

public:
    explicit NetworkGroupsScreen(QWidget *parent = nullptr);
    ~NetworkGroupsScreen() override;

    NetworkGroupListController &controller() const { return *_controller; }
    NetworkGroupListView *list() const { return _list; }
    NetworkGroupsScreenHeader *header() const { return _header; }
    AppActionBar *actionBar() const { return _actionBar; }

protected:
    void themeChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void bindKeys();
    // The header and the action bar are made anew for a theme only; everything else they show
    // changes in place.
    void buildBars();
    void followWidth();
    void modelChanged();
    QWidget *emptyScreen();

    std::unique_ptr<NetworkGroupListController> _controller;
    QVBoxLayout *_column = nullptr;
    NetworkGroupsScreenHeader *_header = nullptr;
    QStackedWidget *_body = nullptr;
    NetworkGroupListView *_list = nullptr;
    NetworkGroupsActionBar *_bar = nullptr;
    QWidget *_barHolder = nullptr; // what the action bar slides, around the bar of the theme
    AppActionBar *_actionBar = nullptr;
    std::vector<Subscription> _subscriptions;
};
