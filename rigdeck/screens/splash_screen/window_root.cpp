/*
 * Builds the widget tree of the window from the theme down and returns the splash provider, which
 * has the window as its parent.
 */
#include "screens/splash_screen/window_root.h"

#include "app_infrastructure/seasonal_theme.h"
#include "theme/ui_theme_provider.h"

#include <QVBoxLayout>

SplashScreenProvider *buildWindowRoot(QWidget &window, const QStringList &arguments, const QDate &today,
                                      StreamSubject<bool> &warmUp, WindowManager &windowManager,
                                      std::shared_ptr<AppClock> clock,
                                      SplashScreenProvider::AppFactory appFactory)
{
    SeasonalTheme::activeEgg().add(SeasonalTheme::startEgg(arguments, today));
    // Made before the splash provider, so the theme is already in place when that one is
    // constructed.
    new UiThemeProvider(&window, UiTheme::dark(1.0));
    auto *provider =
        new SplashScreenProvider(warmUp, windowManager, std::move(clock), std::move(appFactory), &window);
    auto *fill = new QVBoxLayout(&window);
    // Without margins the provider reaches the window's edges.
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(provider);
    return provider;
}
