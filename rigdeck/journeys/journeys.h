#pragma once

#include <vector>

class JourneyApp;

// The ways through the window that the journeys program walks, each from a state it brings
// about itself (the groups screen with nothing open or selected, or the device list of a group).
struct Journey {
    const char *name;
    void (*walk)(JourneyApp &app);
    // Goes on from what the journey before it left, so that no share of the journeys starts with
    // it (see gui_journeys --shard).
    bool continuesTheOneBefore = false;
};

const std::vector<Journey> &journeys();

// Brings the window back to the groups screen with no menu, dialog or selection; fails when it
// cannot.
void backToGroups(JourneyApp &app);
