/*
 * Keeps each hook in a function-local static, empty until assigned through the returned reference,
 * so no initialization order matters.
 */
#include "infrastructure/seasonal_scenes.h"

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
