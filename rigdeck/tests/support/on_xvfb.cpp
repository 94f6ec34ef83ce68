// on_xvfb WIDTHxHEIGHT PROGRAM [ARGUMENT...]: runs a program on a virtual X screen of its own and
// ends with its exit code. Xvfb takes the display number itself (-displayfd), so programs
// started together never meet on one screen, as two `xvfb-run -a` that pick the same free
// number at once do (the second one's client is then refused by the first one's server).
#include "xvfb_display.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QStringList size = arguments.value(0).split(QLatin1Char('x'));
    if (arguments.size() < 2 || size.size() != 2 || size[0].toInt() < 1 || size[1].toInt() < 1) {
        std::fputs("usage: on_xvfb WIDTHxHEIGHT PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    XvfbDisplay display(QSize(size[0].toInt(), size[1].toInt()));
    if (!display.isRunning()) {
        std::fputs("on_xvfb: Xvfb did not start\n", stderr);
        return 1;
    }
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setProcessEnvironment(display.screenEnvironment());
    program.start(arguments[1], arguments.mid(2));
    if (!program.waitForStarted(-1)) {
        std::fprintf(stderr, "on_xvfb: %s did not start: %s\n", qPrintable(arguments[1]),
                     qPrintable(program.errorString()));
        return 1;
    }
    program.waitForFinished(-1);
    if (program.exitStatus() == QProcess::CrashExit) {
        std::fprintf(stderr, "on_xvfb: %s crashed\n", qPrintable(arguments[1]));
        return 1;
    }
    return program.exitCode();
}
