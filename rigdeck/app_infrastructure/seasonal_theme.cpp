/*
 * Holds the active theme and the hide switch as static subjects shared by all callers, and works
 * out a theme from a date or the arguments. The functions that work it out only return a value;
 * publishing it to `activeEgg` is left to the caller.
 */
#include "app_infrastructure/seasonal_theme.h"

StreamSubject<std::optional<UiEggEnum>> &SeasonalTheme::activeEgg()
{
    static StreamSubject<std::optional<UiEggEnum>> subject{std::nullopt};
    return subject;
}

StreamSubject<bool> &SeasonalTheme::eggHidden()
{
    static StreamSubject<bool> subject{false};
    return subject;
}

std::optional<UiEggEnum> SeasonalTheme::eggOfDate(const QDate &date)
{
    const int month = date.month();
    const int day = date.day();
    if (month == 5 && day == 4)
        return UiEggEnum::starWars;
    if ((month == 10 && day >= 30) || (month == 11 && day == 1))
        return UiEggEnum::halloween;
    // The range crosses the year's end, so it is tested as two pieces: December 31 and January 1
    // both match, January 8 does not.
    if ((month == 12 && day >= 24) || (month == 1 && day <= 7))
        return UiEggEnum::newYear;
    return std::nullopt;
}

std::optional<UiEggEnum> SeasonalTheme::eggOfArguments(const QStringList &arguments)
{
    // The order of these tests decides, not the order of the arguments: "new-year sw" gives
    // `starWars`.
    if (arguments.contains(QStringLiteral("sw")))
        return UiEggEnum::starWars;
    if (arguments.contains(QStringLiteral("hallo")))
        return UiEggEnum::halloween;
    if (arguments.contains(QStringLiteral("new-year")))
        return UiEggEnum::newYear;
    return std::nullopt;
}

std::optional<UiEggEnum> SeasonalTheme::startEgg(const QStringList &arguments, const QDate &today)
{
    if (const auto dated = eggOfDate(today))
        return dated;
    return eggOfArguments(arguments);
}

QString SeasonalTheme::text(UiEggEnum egg)
{
    return QStringLiteral("UiEggEnum.") + enumNameText(egg);
}
