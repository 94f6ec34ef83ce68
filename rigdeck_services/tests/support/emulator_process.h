#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

class QProcess;
class QTemporaryDir;

namespace testing_support {

// The device emulator (`rigdeck-emulator`) as a test runs it: started with a fleet on the test's
// own loopback addresses, ready once every listener is bound, stopped when the test ends.
class EmulatorProcess {
public:
    EmulatorProcess();
    ~EmulatorProcess();
    EmulatorProcess(const EmulatorProcess &) = delete;
    EmulatorProcess &operator=(const EmulatorProcess &) = delete;

    // Starts the emulator and waits for its "ready" line; false when it ended or did not get
    // ready in time (errorOutput() then says why).
    bool start(const QStringList &arguments, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Starts it with a fleet file of this content ({"devices": [...]}, pools included), kept
    // for as long as this object lives.
    bool startFleet(const QByteArray &fleet, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Stops it with SIGTERM and waits; its exit code, or -1 when it crashed or had to be killed.
    int stop();

    // The listeners the ready line counted.
    int listenerCount() const { return _listeners; }
    // The running emulator's process id; 0 when none runs.
    qint64 processId() const;
    // What it wrote to stderr so far.
    QString errorOutput() const;

    // The emulator run to its end, for arguments it refuses or --help.
    struct Outcome {
        int exitCode = -1;
        QString output;
        QString errorOutput;
    };
    static Outcome run(const QStringList &arguments,
                       std::chrono::milliseconds timeout = std::chrono::seconds(30));

    static QString binaryPath();

private:
    std::unique_ptr<QProcess> _process;
    std::unique_ptr<QTemporaryDir> _fleetFolder;
    int _listeners = 0;
};

// The addresses of the emulated devices that were sent a request whose first line holds `what`,
// among the requests after the first `from` lines of the emulator's traffic log (--traffic).
QSet<QString> devicesAsked(const QString &trafficLog, const QString &what, qsizetype from = 0);
// How many such requests each of those devices was sent.
QHash<QString, int> timesAsked(const QString &trafficLog, const QString &what, qsizetype from = 0);
// The lines the traffic log holds so far.
qsizetype trafficLines(const QString &trafficLog);

} // namespace testing_support
