#pragma once

#include "cli_exit_code.h"

#include <QCoro/QCoroTask>
#include <QStringList>

// The command-line tool "rigdeck cli": runs the one command that the arguments name.
class CliCommander {
public:
    explicit CliCommander(QString executableName = QStringLiteral("rigdeck cli"))
        : _executableName(std::move(executableName))
    { }

    // `arguments` are the process's, without the program; the first "cli" among them is
    // dropped. Usage errors and errors that stop the run are printed here, and so is a failure
    // to write standard output (on standard error), which fails a run that would have succeeded.
    QCoro::Task<CliExitCode> run(QStringList arguments);

private:
    QCoro::Task<CliExitCode> runCommand(QStringList arguments);

    QString _executableName;
};
