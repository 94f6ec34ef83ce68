#include "app_mode.h"
#include "cli_entry.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (commandLineRequested(arguments))
        return runCommandLine(argc, argv);
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "usage: rigdeck [cli <command> [options]]\n"
                           "The window is not built yet.\n";
    return 0;
}
