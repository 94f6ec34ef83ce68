#pragma once

// Routes what goes through Qt's message handler (Qt's own warnings, `reportUncaughtError`)
// into the running logging session: warnings and errors, from any thread, are written on the
// main thread through the `exceptions` logger. Every message still reaches the console as
// before, with its secrets masked.
class QtMessageRelay {
public:
    // Puts the relay in front of the current message handler; a second call changes nothing.
    static void install();
    // Gives the handler back that `install` found.
    static void uninstall();
};
