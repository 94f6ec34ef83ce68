/*
 * Starts the program either as a command line or as a window, decided from the arguments before
 * the GuardedApplication is made. The window path builds the application, the window and its root,
 * starts the warm-up and enters the event loop, whose code becomes the exit code. The warm-up
 * tells the root that it is over through warmUpDone, a local of main that both share.
 */
#include "app_infrastructure/app_arguments.h"
#include "app_infrastructure/app_warm_up.h"
#include "app_infrastructure/guarded_application.h"
#include "app_infrastructure/localization/log_wording.h"
#include "cli_entry.h"
#include "keyboard_return.h"
#include "runtime/logging/app_log_printer.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/ui_probe/ui_probe_server.h"
#include "screens/common/window/window_manager.h"
#include "screens/splash_screen/app_window.h"
#include "screens/splash_screen/seasonal_scenes_setup.h"
#include "screens/splash_screen/window_root.h"
#include "support/ui_scroll_bar_style.h"
#include "theme/ui_theme_provider.h"

#include <QDate>

namespace {

// The warm-up, then its end into the subject the splash provider follows.
QCoro::Task<void> warmUp(QWidget &window, StreamSubject<bool> &done)
{
    co_await AppWarmUp::run(window);
    // Dialogs are prepared before the end is announced. Without a theme provider that step is
    // skipped, but the end is still announced.
    if (const auto *provider = window.findChild<UiThemeProvider *>())
        app_dialog::prepare(*provider->controller()->theme(), window);
    done.add(true);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    // Starts at 1 to leave out the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Both faces write log files; their application errors read in English there.
    AppLogPrinter::setWording(englishLogText);
    if (commandLineRequested(arguments))
        return runCommandLine(argc, argv);

    GuardedApplication app(argc, argv);
    QApplication::setStyle(new UiScrollBarStyle);
    KeyboardKeeper::install();
    UiProbeServer::startFromEnvironment(&app);
    installSeasonalScenes(AppClock::system());
    AppWindow window;
    QtWindowManager windowManager(&window);
    StreamSubject<bool> warmUpDone(false);
    auto *provider = buildWindowRoot(window, arguments, QDate::currentDate(), warmUpDone, windowManager,
                                     AppClock::system());
    window.setBeforeClose([provider] { return provider->shutDown(); });
    app.closeWindowOnTermination(&window);
    // Not awaited: a QCoro task runs at once up to its first suspension, and the rest goes on
    // inside exec().
    warmUp(window, warmUpDone);
    const int code = app.exec();
    // The frame writes the window's state through the window manager on its way out.
    delete provider;
    return code;
}
