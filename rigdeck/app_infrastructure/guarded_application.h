#pragma once

#include <QApplication>

// The window application's event loop, guarded: an error that escapes an event handler is
// logged on the `exceptions` logger ("Framework zone error:") and the program goes on.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;

    // SIGINT and SIGTERM close the window the orderly way (services stopped, writes done); a
    // close that has not ended the program 4 s later ends it at once, as SIGTERM does.
    void closeWindowOnTermination(QWidget *window);
};
