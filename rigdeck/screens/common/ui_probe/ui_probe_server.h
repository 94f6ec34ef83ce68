#pragma once

#include <QObject>

class QLocalServer;

// Answers every line that a client of the local socket sends with one line: the window's state
// as `ui_probe::snapshot` gives it, and "menusShown", how many menus have opened so far (so that
// one that opened and closed between two questions is known too). A line "drop {"at": [X, Y],
// "files": [PATH…]}" first drops the files at that point of the screen as the window hands a drop
// of the X server's, and the answer says whether it was taken ("dropped"). Started only when the environment variable RIGDECK_UI_PROBE
// names the socket's path (a file-system socket that only this user may open; nothing listens on
// the network), so that programs which drive the window as a person does can find their way.
// A path where anything stands already is refused, never cleared, a client that sends more
// than a megabyte without a line end is cut off, and at most 8 clients are served at once (one
// more is closed as it comes).
class UiProbeServer : public QObject {
    Q_OBJECT

public:
    // A server on the path RIGDECK_UI_PROBE names, or null when it names none, something stands
    // there already or the socket cannot be opened (which is said on the error output).
    static UiProbeServer *startFromEnvironment(QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit UiProbeServer(QObject *parent);
    bool listen(const QString &path);
    void serve();

    QLocalServer *_server;
    int _menusShown = 0;
    int _clients = 0;
};
