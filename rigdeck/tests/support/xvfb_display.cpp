/*
 * Runs an Xvfb child process and builds the environments for programs that draw on it. The
 * constructor waits for the display number; if it gets none, _display stays empty and isRunning()
 * is false. The destructor ends the server.
 */
#include "xvfb_display.h"

#include <QDir>
#include <QFile>

XvfbDisplay::XvfbDisplay(QSize screen)
{
    // Xvfb picks a free display number and writes it to its standard output.
    _xvfb.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                 QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!_xvfb.waitForStarted(10000))
        return;
    // The number may arrive in pieces, so reading goes on to the line's end or until a wait of 10
    // s brings nothing.
    QByteArray number;
    while (!number.contains('\n') && _xvfb.waitForReadyRead(10000))
        number += _xvfb.readAllStandardOutput();
    if (number.trimmed().isEmpty())
        return;
    _display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

XvfbDisplay::~XvfbDisplay()
{
    if (_xvfb.state() == QProcess::NotRunning)
        return;
    // Asks first, so Xvfb can clean up after itself, and kills it only after 5 s.
    _xvfb.terminate();
    if (!_xvfb.waitForFinished(5000))
        _xvfb.kill();
    _xvfb.waitForFinished(5000);
}

QProcessEnvironment XvfbDisplay::screenEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The inherited value names the authority file for the caller's display, not this one.
    environment.remove(QStringLiteral("XAUTHORITY"));
    return environment;
}

QProcessEnvironment XvfbDisplay::environment(const QString &home) const
{
    QProcessEnvironment environment = screenEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const auto &[variable, folder] : {std::pair{"XDG_CONFIG_HOME", "config"},
                                           {"XDG_DATA_HOME", "data"},
                                           {"XDG_CACHE_HOME", "cache"},
                                           {"XDG_RUNTIME_DIR", "runtime"}}) {
        const QString path = QDir(home).filePath(QLatin1String(folder));
        QDir().mkpath(path);
        // The runtime folder must be open to its owner alone; the others get the same mode.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QLatin1String(variable), path);
    }
    return environment;
}
