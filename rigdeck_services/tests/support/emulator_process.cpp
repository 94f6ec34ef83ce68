#include "emulator_process.h"

#include <QDeadlineTimer>
#include <QProcess>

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
    process_ = std::make_unique<QProcess>();
    process_->start(binaryPath(), arguments);
    QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired() && process_->state() != QProcess::NotRunning) {
        if (process_->canReadLine()) {
            const QByteArray line = process_->readLine().trimmed();
            if (line.startsWith("ready ")) {
                listeners_ = line.mid(6).toInt();
                return true;
            }
            continue;
        }
        process_->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    return false;
}

int EmulatorProcess::stop()
{
    if (!process_ || process_->state() == QProcess::NotRunning)
        return process_ && process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
    process_->terminate();
    if (!process_->waitForFinished(10000)) {
        process_->kill();
        process_->waitForFinished(5000);
        return -1;
    }
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

QString EmulatorProcess::errorOutput() const
{
    return process_ ? QString::fromUtf8(process_->readAllStandardError()) : QString();
}

EmulatorProcess::Outcome EmulatorProcess::run(const QStringList &arguments, std::chrono::milliseconds timeout)
{
    QProcess process;
    process.start(binaryPath(), arguments);
    Outcome outcome;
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

} // namespace testing_support
