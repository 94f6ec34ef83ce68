#pragma once

#include <QCoro/QCoroTask>
#include <functional>

// The window root's two process-wide hooks, for the pieces of the window below it:
// `showSplashScreen` plays the splash again over the running application, and `restartApp`
// stops every service, builds everything below the window frame anew and starts the services
// again. The window root installs itself; without one the splash is not shown and a restart
// only does the work asked for while stopped.
class SplashScreenHooks {
public:
    // Work done between the old application's stop and the new one's start.
    using WhileStopped = std::function<QCoro::Task<void>()>;

    static void showSplashScreen();
    static QCoro::Task<void> restartApp(WhileStopped whileStopped = {});

protected:
    SplashScreenHooks() = default;
    ~SplashScreenHooks();
    SplashScreenHooks(const SplashScreenHooks &) = delete;
    SplashScreenHooks &operator=(const SplashScreenHooks &) = delete;

    // Makes this root the one the hooks reach, until it is destroyed or another installs itself.
    void install();

    virtual void replaySplash() = 0;
    virtual QCoro::Task<void> restart(WhileStopped whileStopped) = 0;
};
