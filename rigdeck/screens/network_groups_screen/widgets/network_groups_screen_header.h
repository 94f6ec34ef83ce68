#pragma once

#include "models/farm/devices_summary.h"
#include "screens/common/widgets/app_header_info.h"

#include <chrono>
#include <vector>

class NetworkGroupListController;
class UiButton;
class UiMenuButton;

// The button that opens the editor of a new group, in the header and on the empty screen.
UiButton *newGroupButton(NetworkGroupListController &list);

// The header of the groups screen: the totals of all groups with their level bars, the pause
// between statistics passes with its menu, and the buttons that add a group, export the groups
// and open the list menu. Its widgets are made once for a theme; new totals, a new pause, a
// width step and the list becoming empty or not change them in place, so that a pointer over
// a button keeps it and an open menu stays open.
class NetworkGroupsScreenHeader : public AppContentHeader {
    Q_OBJECT

public:
    NetworkGroupsScreenHeader(NetworkGroupListController &list, const UiThemePtr &theme);

    void showTotals(const std::optional<DevicesSummary> &summary);
    void showInterval(std::chrono::seconds interval);
    // Below 180 u2 of window width the new group button loses its label to its tooltip.
    void setNarrow(bool narrow);
    // The export button is there only while a group exists.
    void setHasGroups(bool hasGroups);

private:
    struct Parts {
        QWidget *leading = nullptr;
        QWidget *trailing = nullptr;
        std::vector<AppHeaderInfo *> counts; // one for each total, in order
        AppHeaderInfo *interval = nullptr;
        UiButton *add = nullptr;
        UiButton *exportButton = nullptr;
    };

    explicit NetworkGroupsScreenHeader(Parts parts);
    static Parts build(NetworkGroupListController &list, const UiThemePtr &theme);

    Parts _parts;
    std::optional<bool> _narrow;
};
