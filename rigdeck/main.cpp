#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "usage: rigdeck [cli <command> [options]]\n"
                           "The window and the command-line tool are not built yet.\n";
    return 0;
}
