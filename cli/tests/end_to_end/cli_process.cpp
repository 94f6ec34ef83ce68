#include "cli_process.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

CliProcess::CliProcess()
{
    EXPECT_TRUE(_folder.isValid());
}

CliProcess::Outcome CliProcess::run(const QStringList &arguments, const std::optional<QString> &stdinFile,
                                    std::chrono::milliseconds timeout) const
{
    return runRaw(QStringList{QStringLiteral("cli")} + arguments, stdinFile, timeout);
}

CliProcess::Outcome CliProcess::runRaw(const QStringList &arguments, const std::optional<QString> &stdinFile,
                                       std::chrono::milliseconds timeout) const
{
    QProcess process;
    process.setWorkingDirectory(_folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    process.setProcessEnvironment(environment);
    if (stdinFile)
        process.setStandardInputFile(*stdinFile);
    process.start(QStringLiteral(RIGDECK_BINARY_PATH), arguments);
    if (!stdinFile)
        process.closeWriteChannel();
    if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "rigdeck did not end in time: " << arguments.join(QLatin1Char(' ')).toStdString();
    }
    return {.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            .output = QString::fromUtf8(process.readAllStandardOutput()),
            .errorOutput = QString::fromUtf8(process.readAllStandardError())};
}

QString CliProcess::writeFile(const QString &name, const QByteArray &content) const
{
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
}

QByteArray CliProcess::readFile(const QString &name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
