/*
 * Runs the program under test as a child process and collects its exit code and output. The run
 * methods differ only in the command they build, directly, through bash or through script, and all
 * end in runProgram, which sets the folder, environment, input and time limit. Runs of one
 * CliProcess share its temporary folder, so a settings file or export left by one run is there for
 * the next.
 */
#include "cli_process.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <stdexcept>

CliProcess::CliProcess()
{
    // An ASSERT cannot be used in a constructor because it returns from the function with a value.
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
    return runProgram(QStringLiteral(RIGDECK_BINARY_PATH), arguments, stdinFile, timeout);
}

CliProcess::Outcome CliProcess::runRedirected(const QStringList &arguments, const QString &redirection) const
{
    // Single quotes keep bash from expanding anything in an argument, so an argument must not hold
    // a single quote itself.
    QString command = QStringLiteral("'") + QStringLiteral(RIGDECK_BINARY_PATH) + QStringLiteral("' cli");
    for (const QString &argument : arguments)
        command += QStringLiteral(" '") + argument + QLatin1Char('\'');
    // The redirection stays unquoted so that bash interprets it. In a pipeline, the plain exit
    // code would be that of the last command, such as head; PIPESTATUS[0] is the program's.
    command += QLatin1Char(' ') + redirection + QStringLiteral("; exit ${PIPESTATUS[0]}");
    return runProgram(QStringLiteral("bash"), {QStringLiteral("-c"), command}, std::nullopt,
                      std::chrono::seconds(120));
}

CliProcess::Outcome CliProcess::runOnTerminal(const QStringList &arguments, int columns) const
{
    // stty runs inside the terminal that script creates, so the width is set before the program
    // starts.
    QString command = QStringLiteral("stty cols %1; ").arg(columns) + QStringLiteral(RIGDECK_BINARY_PATH) +
                      QStringLiteral(" cli");
    for (const QString &argument : arguments)
        command += QStringLiteral(" '") + argument + QLatin1Char('\'');
    // The -e option passes on the command's exit code. Both output streams of the program go to
    // that terminal, so its errors appear in `output` too.
    return runProgram(QStringLiteral("script"), {"-qec", command, "/dev/null"}, std::nullopt,
                      std::chrono::seconds(120), {QStringLiteral("TERM=xterm")});
}

CliProcess::Outcome CliProcess::runProgram(const QString &program, const QStringList &arguments,
                                           const std::optional<QString> &stdinFile,
                                           std::chrono::milliseconds timeout,
                                           const QStringList &extraEnvironment) const
{
    QProcess process;
    process.setWorkingDirectory(_folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    // Splits at the first "=" only, so a value may contain more of them. These entries come last
    // and override the ones above.
    for (const QString &variable : extraEnvironment)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    if (stdinFile)
        process.setStandardInputFile(*stdinFile);
    process.start(program, arguments);
    // Gives the child an immediate end of input; otherwise a command that reads it would wait
    // until the timeout.
    if (!stdinFile)
        process.closeWriteChannel();
    if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
        process.kill();
        // Waits for the killed process to be gone before its output is collected; its exit code is
        // then reported as -1.
        process.waitForFinished();
        ADD_FAILURE() << "did not end in time: " << arguments.join(QLatin1Char(' ')).toStdString();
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
    // The file is flushed and closed when `file` goes out of scope, so the caller can use the path
    // at once.
    return file.fileName();
}

QByteArray CliProcess::readFile(const QString &name) const
{
    QFile file(path(name));
    // A file that cannot be opened reads as empty, the same as a file without content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::map<std::string, Json> CliProcess::exportedDevices(const QString &range) const
{
    const auto outcome = run({QStringLiteral("export"), QStringLiteral("-f"), QStringLiteral("json"), range});
    // Throws because a method that returns a value cannot use ASSERT, and an empty map could pass
    // for a scan that found nothing.
    if (outcome.exitCode != 0)
        throw std::runtime_error("export failed: " + outcome.output.toStdString());
    std::map<std::string, Json> devices;
    for (const Json &device : Json::parse(outcome.output.toStdString()))
        devices[device["ip"]["address"].get<std::string>()] = device;
    return devices;
}
