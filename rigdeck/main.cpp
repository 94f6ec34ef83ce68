#include "cli_entry.h"
#include "infrastructure/app_arguments.h"
#include "infrastructure/app_warm_up.h"
#include "infrastructure/guarded_application.h"
#include "infrastructure/seasonal_theme.h"
#include "screens/common/seasonal/seasonal_scenes_setup.h"
#include "screens/common/ui_probe/ui_probe_server.h"
#include "screens/splash_screen/app_window.h"
#include "screens/splash_screen/splash_screen_provider.h"
#include "screens/splash_screen/window_manager.h"
#include "support/ui_scroll_bar_style.h"
#include "theme/ui_theme_provider.h"

#include <QDate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The warm-up, then its end into the subject the splash provider follows.
QCoro::Task<void> warmUp(QWidget &window, StreamSubject<bool> &done)
{
    co_await AppWarmUp::run(window);
    done.add(true);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (commandLineRequested(arguments))
        return runCommandLine(argc, argv);

    GuardedApplication app(argc, argv);
    QApplication::setStyle(new UiScrollBarStyle);
    UiProbeServer::startFromEnvironment(&app);
    // The arguments choose now; the date's theme, known a moment later, replaces theirs.
    SeasonalTheme::activeEgg().add(SeasonalTheme::eggOfArguments(arguments));
    QTimer::singleShot(0, [arguments] {
        SeasonalTheme::activeEgg().add(SeasonalTheme::startEgg(arguments, QDate::currentDate()));
    });

    installSeasonalScenes(AppClock::system());
    AppWindow window;
    new UiThemeProvider(&window, UiTheme::dark(1.0));
    QtWindowManager windowManager(&window);
    StreamSubject<bool> warmUpDone(false);
    auto *provider = new SplashScreenProvider(warmUpDone, windowManager, AppClock::system(), {}, &window);
    auto *fill = new QVBoxLayout(&window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(provider);
    window.setBeforeClose([provider] { return provider->shutDown(); });
    app.closeWindowOnTermination(&window);
    warmUp(window, warmUpDone);
    const int code = app.exec();
    // The frame writes the window's state through the window manager on its way out.
    delete provider;
    return code;
}
