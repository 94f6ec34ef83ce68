#pragma once

#include "app_infrastructure/app_controller.h"
#include "util/streams/stream_subject.h"

#include <QDebug>

class MinerListController;
class UiInputController;

struct ControlPanelState {
    // Some visible row is selected.
    bool isGroupOperationsAvailable = false;
    bool isSearchOpened = false;

    bool operator==(const ControlPanelState &) const = default;
};

// The state of the floating panel at the bottom of the device list: which of its two tabs
// shows (0 the actions on the selected rows, 1 the view controls), whether there are selected
// rows to act on, and the search field with its input. Selecting the first row shows the
// actions, deselecting the last one the view controls; further selection changes leave the tab
// as the user set it. Lives as long as its list; main thread only.
class ControlPanelController : public AppController<ControlPanelState> {
public:
    static constexpr int actionsTab = 0;
    static constexpr int viewTab = 1;

    explicit ControlPanelController(MinerListController &list);
    ~ControlPanelController() override;

    const StreamSubject<int> &tabIndex() const { return _tabIndex; }
    // Starts with the list's search text; Enter searches.
    UiInputController &searchInputController() const { return *_searchInput; }

    // Opens the search field (and shows the view tab), focusing its input when asked.
    void openSearch(bool requestFocus = false);
    // Empties and closes the search field; the list takes the keyboard focus.
    void closeSearch();
    // The input's text becomes the list's search; the list takes the keyboard focus.
    void search();
    void showViewControls();
    void showActionControls();

    void dispose() override;

private:
    void listChanged();
    // Publishes `state` when it differs; whether it did.
    bool updateStateIfRequired(ControlPanelState state);

    MinerListController &_list;
    StreamSubject<int> _tabIndex{viewTab};
    UiInputController *_searchInput;
};

inline QDebug operator<<(QDebug debug, const ControlPanelState &state)
{
    return debug << "ControlPanelState(" << state.isGroupOperationsAvailable << state.isSearchOpened << ")";
}
