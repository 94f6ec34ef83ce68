#pragma once

#include "screens/splash_screen/splash_screen_provider.h"

#include <QDate>
#include <QStringList>

// Fills `window` with the window application's root: the dark theme at scale 1 over the splash
// provider. The seasonal theme of `arguments` and `today` is fixed first, because the provider
// picks the splash (the May 4 intro or the usual one) and starts the New Year music from it the
// moment it is made.
SplashScreenProvider *buildWindowRoot(QWidget &window, const QStringList &arguments, const QDate &today,
                                      StreamSubject<bool> &warmUp, WindowManager &windowManager,
                                      std::shared_ptr<AppClock> clock,
                                      SplashScreenProvider::AppFactory appFactory = {});
