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
    // dropped. Usage errors and errors that stop the run are printed here.
    QCoro::Task<CliExitCode> run(QStringList arguments);

private:
    QString _executableName;
};
