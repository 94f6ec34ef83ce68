#pragma once

#include "screens/common/controllers/network_group_list_controller.h"
#include "util/streams/stream_subject.h"

// The choice of the autoscan options dialog: on or off for every selected group, "on" at first
// whatever the groups' switches are.
class AutoscanOptionDialogController {
public:
    ~AutoscanOptionDialogController() { chosen.close(); }

    StreamSubject<bool> chosen{true};

    // The refresh interval of the stored dialog state is -1: the loop never refreshes.
    static bool showsDisabledWarning();
};

// Sets the autoscan switch of each group; switching off aborts the groups' running scans, as
// stopped by the user.
void applyAutoscan(const NetworkGroupList &groups, bool enabled);
