/*
 * Runs the device emulator as a child process and evaluates its traffic log. A start ends any
 * earlier child, launches the binary and reads its standard output up to the ready line, whose
 * number becomes the listener count. The process object is kept after the child ends, so its exit
 * code stays readable. The log functions need just the file: a line count taken before an action
 * can be passed as `from` afterwards.
 */
#include "emulator_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <map>
#include <nlohmann/json.hpp>
#include <sys/prctl.h>

namespace testing_support {

EmulatorProcess::EmulatorProcess() = default;

EmulatorProcess::~EmulatorProcess()
{
    stop();
}

QString EmulatorProcess::binaryPath()
{
    return QStringLiteral(RIGDECK_EMULATOR_PATH);
}

bool EmulatorProcess::start(const QStringList &arguments, std::chrono::milliseconds timeout)
{
    stop();
    _process = std::make_unique<QProcess>();
    // A test killed at its time-out takes its emulator along: left running, it would keep the
    // addresses and ports that the next run of the test listens on.
    _process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    _process->start(binaryPath(), arguments);
    QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired() && _process->state() != QProcess::NotRunning) {
        // Buffered lines are used up before the next wait, which returns for newly arrived data
        // alone. "ready 12" yields 12, the text from position 6 on; other lines are skipped.
        if (_process->canReadLine()) {
            const QByteArray line = _process->readLine().trimmed();
            if (line.startsWith("ready ")) {
                _listeners = line.mid(6).toInt();
                return true;
            }
            continue;
        }
        _process->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    // After a time-out the child may still be running; the next start, stop() or the destructor
    // ends it.
    return false;
}

bool EmulatorProcess::startFleet(const QByteArray &fleet, std::chrono::milliseconds timeout)
{
    _fleetFolder = std::make_unique<QTemporaryDir>();
    QFile file(_fleetFolder->filePath(QStringLiteral("fleet.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(fleet) != fleet.size())
        return false;
    // Closing flushes the buffered bytes, so the emulator finds the whole file when it opens it.
    file.close();
    return start({QStringLiteral("--fleet"), file.fileName()}, timeout);
}

int EmulatorProcess::stop()
{
    // A child that ended by itself still reports its own exit code; one never started gives -1.
    if (!_process || _process->state() == QProcess::NotRunning)
        return _process && _process->exitStatus() == QProcess::NormalExit ? _process->exitCode() : -1;
    _process->terminate();
    if (!_process->waitForFinished(10000)) {
        _process->kill();
        _process->waitForFinished(5000);
        return -1;
    }
    return _process->exitStatus() == QProcess::NormalExit ? _process->exitCode() : -1;
}

qint64 EmulatorProcess::processId() const
{
    return _process ? _process->processId() : 0;
}

QString EmulatorProcess::errorOutput() const
{
    return _process ? QString::fromUtf8(_process->readAllStandardError()) : QString();
}

EmulatorProcess::Outcome EmulatorProcess::run(const QStringList &arguments, std::chrono::milliseconds timeout)
{
    QProcess process;
    process.start(binaryPath(), arguments);
    Outcome outcome;
    // This also fails when the binary cannot be launched; the outcome then keeps exit code -1 and
    // empty texts.
    if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        outcome.exitCode = process.exitCode();
    outcome.output = QString::fromUtf8(process.readAllStandardOutput());
    outcome.errorOutput = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

QHash<QString, int> timesAsked(const QString &trafficLog, const QString &what, qsizetype from)
{
    QFile file(trafficLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::map<int, QString> deviceOf;
    QHash<QString, int> asked;
    for (qsizetype line = 0; !file.atEnd(); ++line) {
        const auto entry = nlohmann::json::parse(file.readLine().toStdString(), nullptr, false);
        if (!entry.is_object())
            break; // a line still being written
        const int connection = entry.value("connection", 0);
        if (entry.contains("device")) {
            deviceOf[connection] = QString::fromStdString(entry.at("device").get<std::string>());
        } else if (line >= from) {
            const QByteArray request = QByteArray::fromBase64(entry.value("request", std::string()).c_str());
            if (request.left(request.indexOf('\n')).contains(what.toLatin1()))
                ++asked[deviceOf[connection]];
        }
    }
    return asked;
}

QSet<QString> devicesAsked(const QString &trafficLog, const QString &what, qsizetype from)
{
    const QHash<QString, int> asked = timesAsked(trafficLog, what, from);
    return QSet<QString>(asked.keyBegin(), asked.keyEnd());
}

qsizetype trafficLines(const QString &trafficLog)
{
    // An unfinished last line is left out: three line ends and a partial fourth line give 3, the
    // index timesAsked() gives that fourth line, so it later counts as new.
    QFile file(trafficLog);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
}

} // namespace testing_support
