/*
 * Each function returns a reference to its own static hook, through which the hook is both set and
 * read. A hook starts empty, and calling an empty std::function throws, so test it first.
 */
#include "app_infrastructure/seasonal_scenes.h"

std::function<QWidget *(std::function<void()>, QWidget *)> &SeasonalScenes::starWarsIntro()
{
    static std::function<QWidget *(std::function<void()>, QWidget *)> hook;
    return hook;
}

std::function<std::unique_ptr<QObject>()> &SeasonalScenes::newYearMusic()
{
    static std::function<std::unique_ptr<QObject>()> hook;
    return hook;
}

std::function<QWidget *(QWidget *)> &SeasonalScenes::appScreenBackdrop()
{
    static std::function<QWidget *(QWidget *)> hook;
    return hook;
}

std::function<QWidget *(QWidget *)> &SeasonalScenes::appScreenOverlay()
{
    static std::function<QWidget *(QWidget *)> hook;
    return hook;
}
