#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <memory>
#include <vector>

class AppActionBar;
class NetworkGroupListController;
class NetworkGroupListView;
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
    AppActionBar *actionBar() const { return _actionBar; }

protected:
    void themeChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void bindKeys();
    void rebuildHeader();
    void rebuildActionBar();
    void modelChanged();
    QWidget *emptyScreen();

    std::unique_ptr<NetworkGroupListController> _controller;
    QVBoxLayout *_column = nullptr;
    QPointer<QWidget> _header;
    QStackedWidget *_body = nullptr;
    NetworkGroupListView *_list = nullptr;
    AppActionBar *_actionBar = nullptr;
    QWidget *_barHolder = nullptr;
    std::vector<Subscription> _subscriptions;
    bool _narrow = false;
};
