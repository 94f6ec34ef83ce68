#pragma once

#include "window_state.h"

#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

class XvfbDisplay;

// What a journey stops at: the step that did not come about, in the user's words.
struct JourneyFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The real window application as the journeys drive it: started on a home folder of its own,
// seeded afresh at every start, with its window probe on a socket in that folder; looked at
// through the probe and driven by real X input (xdotool: the pointer moves there, presses and
// releases; keys are pressed and released) on the virtual screen.
class JourneyApp {
public:
    struct Paths {
        QString binary;
        QString screenGrab;
        QString shots;
    };
    using Seed = std::function<void(const QString &dataFolder)>;

    JourneyApp(const XvfbDisplay &display, Paths paths, Seed seed);
    ~JourneyApp();

    // Seeds a fresh home, starts the application and waits for its first screen.
    void start();
    // Stops the application as the close button does and starts it again on the same home, as a
    // person does the next day; waits for its first screen.
    void restart();
    void stop();
    // Ends the application at once, as a power cut or kill -9 would: nothing more is written.
    void kill();
    bool running() const { return _app && _app->state() == QProcess::Running; }
    // Whether it runs and its probe answers.
    bool answers();
    // How the application ended, with the last `tail` bytes of its error output.
    QString ending(qsizetype tail = 300) const;

    WindowState state();
    // Asks the probe until `done` holds; fails with `what` after `timeout`.
    WindowState waitFor(const QString &what, const std::function<bool(const WindowState &)> &done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The pointer moves to `at` in a few steps and clicks there, with `modifier` ("ctrl")
    // held when given.
    void click(QPoint at, const QString &modifier = {});
    void moveTo(QPoint at);
    // The pointer jumps to `at` and clicks there, in one run of xdotool: a click that comes
    // within a moment of what the journey saw last.
    void clickAtOnce(QPoint at);
    // Clicks at `first` and then at `second` with `modifier` held, `apart` from one press to the
    // next: quick enough for the second to come within a double-click's time.
    void clickTwice(QPoint first, QPoint second, const QString &modifier, std::chrono::milliseconds apart);
    // Turns the wheel down by `notches` with the pointer at `at`.
    void wheelDown(QPoint at, int notches);
    // The left button pressed at `from`, the pointer moved to `to` in small steps, released there.
    void drag(QPoint from, QPoint to);
    // `files` dropped at `to` (the pointer moved there) through the window probe, which hands
    // them to the window as a drop of the X server's: a drag of another program cannot hand
    // its files over on this virtual screen (the drop comes, the files' names do not).
    void dropFiles(const QStringList &files, QPoint to);
    // A key or chord in xdotool's names ("Escape", "ctrl+a").
    void key(const QString &keys);
    void type(const QString &text);
    // `text` typed at once after a click at `at`, or after the chord `keys`, in one run of
    // xdotool: the keys come while what the click or chord opens is still coming in.
    void clickAndType(QPoint at, const QString &text);
    void keyAndType(const QString &keys, const QString &text);

    // Saves what the screen shows as NAME.png in the shots folder.
    void shoot(const QString &name);
    // Saves the last answer of the probe and the application's log beside the shots.
    void keepEvidence(const QString &name);
    // The application's log so far.
    QString log() const;
    // A data file of the application (parsed), or null when it cannot be read.
    Json dataFile(const QString &name) const;
    // The application's data folder and its support folder (where "current.log" and
    // "last-session.log" are) in the home of the last start.
    QString dataFolder() const;
    QString supportFolder() const;

private:
    // Sends the probe one line; its answer.
    const Json &ask(const QByteArray &line);
    QString homePath(const QString &name) const;
    void xdotool(const QStringList &arguments);
    bool splashDone() const;
    // The milestones the application marked on its way up (RIGDECK_STARTUP_TRACE).
    QString startupTrace() const;
    // Starts the application on the home there is and waits for its first screen.
    void launch();

    const XvfbDisplay &_display;
    Paths _paths;
    Seed _seed;
    std::unique_ptr<QTemporaryDir> _home;
    std::unique_ptr<QProcess> _app;
    QPoint _pointer;
    Json _lastState;
};
