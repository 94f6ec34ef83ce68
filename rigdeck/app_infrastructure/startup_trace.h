#pragma once

#include <QString>

// Milestones of the start-up (first frame, splash progress, splash complete), one line each
// as "NAME MILLISECONDS_SINCE_EPOCH", appended to the file that the environment variable
// RIGDECK_STARTUP_TRACE names; nothing without it. The start-up benchmark and the window
// tests read them.
class StartupTrace {
public:
    // Writes the milestone the first time it is reached in this process.
    static void mark(const QString &milestone);
};
