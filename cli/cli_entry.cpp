#include "cli_entry.h"

#include "cli_commander.h"
#include "console_tools/console.h"
#include "util/files/base_directories.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

QCoro::Task<void> runAndQuit(QStringList arguments)
{
    const CliExitCode code = co_await CliCommander().run(std::move(arguments));
    QCoreApplication::exit(static_cast<int>(code));
}

} // namespace

int runCommandLine(int &argc, char **argv)
{
    console::prepare();
    QCoreApplication app(argc, argv);
    // The log files go where the window's would; the command does not wait for more.
    BaseDirectories::resolve();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTimer::singleShot(0, [arguments] { runAndQuit(arguments); });
    return app.exec();
}
