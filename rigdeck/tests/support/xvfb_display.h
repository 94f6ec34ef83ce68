#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

// A virtual X screen of its own (Xvfb on a free display number) and the environment that
// runs the real executable on it with every folder of its own in a temporary place.
class XvfbDisplay {
public:
    explicit XvfbDisplay(QSize screen = QSize(1600, 1000));
    ~XvfbDisplay();

    bool isRunning() const { return !_display.isEmpty(); }
    const QString &display() const { return _display; }

    // This process's environment with DISPLAY and the xcb platform.
    QProcessEnvironment screenEnvironment() const;
    // The screen's environment with HOME and the XDG folders inside `home`.
    QProcessEnvironment environment(const QString &home) const;

private:
    QProcess _xvfb;
    QString _display;
};
