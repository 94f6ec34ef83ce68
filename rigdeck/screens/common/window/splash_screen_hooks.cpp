/*
 * Keeps the installed root in one raw pointer and sends both static hooks to it; the destructor
 * clears the pointer only if it still names this root, so destroying a replaced root leaves its
 * successor reachable.
 */
#include "screens/common/window/splash_screen_hooks.h"

namespace {
SplashScreenHooks *installedRoot = nullptr;
} // namespace

SplashScreenHooks::~SplashScreenHooks()
{
    if (installedRoot == this)
        installedRoot = nullptr;
}

void SplashScreenHooks::install()
{
    installedRoot = this;
}

void SplashScreenHooks::showSplashScreen()
{
    if (installedRoot)
        installedRoot->replaySplash();
}

QCoro::Task<void> SplashScreenHooks::restartApp(WhileStopped whileStopped)
{
    if (installedRoot)
        co_await installedRoot->restart(std::move(whileStopped));
    else if (whileStopped)
        co_await whileStopped();
}
