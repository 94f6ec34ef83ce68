#pragma once

#include <QCoro/QCoroTask>

class DeviceColumnsConfiguration;

// What the groups screen's menus and dialogs need of an open miners list: a rescan of its
// group, the number of devices it shows, and the export of its visible rows as CSV with the
// chosen columns. The miners list implements it.
class MinersListLink {
public:
    virtual ~MinersListLink() = default;

    virtual void refreshMinerList() = 0;
    // Of the list's last result; 0 before the first.
    virtual int visibleDeviceCount() const = 0;
    // Writes the visible columns of `columns`, in their order, for the visible rows.
    virtual QCoro::Task<void> exportMinersList(DeviceColumnsConfiguration &columns) = 0;
};
