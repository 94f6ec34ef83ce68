#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <QVariant>
#include <memory>

class MinerList;
class MinerListController;
class MinerListControlPanel;
class MinerListScreenHeader;
class MinerListViewHeader;
class QStackedWidget;

// The page of the route "/miners_list": the devices of the group its arguments name. It owns
// the list's controller from its making to its end and shows the header, the modifiers, the
// list (or what to do when it is empty) with the floating control panel, and binds the list's
// keys; arguments of another kind show the error view instead, and no controller is made.
class MinersListScreen : public UiThemedWidget {
    Q_OBJECT

public:
    explicit MinersListScreen(const QVariant &arguments, QWidget *parent = nullptr);
    ~MinersListScreen() override;

    // None when the arguments were wrong.
    MinerListController *listController() const { return _listController.get(); }
    MinerList *list() const { return _list; }
    MinerListScreenHeader *header() const { return _header; }
    MinerListViewHeader *viewHeader() const { return _viewHeader; }
    MinerListControlPanel *controlPanel() const { return _panel; }
    // The empty state shown now, or none while the list shows.
    QWidget *emptyScreen() const { return _empty; }

    // The escape key: closes the search, else deselects, else drops the clone source.
    void deselect();

protected:
    void themeChanged() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void bindKeys();
    void refreshBody();
    void placePanel();
    QWidget *buildEmpty();

    std::unique_ptr<MinerListController> _listController;
    MinerListScreenHeader *_header = nullptr;
    MinerListViewHeader *_viewHeader = nullptr;
    QWidget *_area = nullptr;
    QStackedWidget *_stack = nullptr;
    MinerList *_list = nullptr;
    QPointer<QWidget> _empty;
    int _emptyKind = -1;
    // The control of the list that had the keys when the list was hidden.
    QPointer<QWidget> _keysOfList;
    MinerListControlPanel *_panel = nullptr;
    Subscription _binding;
    Subscription _task;
};
