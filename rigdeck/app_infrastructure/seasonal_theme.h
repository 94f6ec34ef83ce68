#pragma once

#include "util/enum_names.h"
#include "util/streams/stream_subject.h"

#include <QDate>
#include <QStringList>
#include <optional>

// The seasonal themes the window wears on three dates of the year or when started with a
// matching argument.
enum class UiEggEnum { starWars, halloween, newYear };

template <>
struct EnumNames<UiEggEnum> {
    using E = UiEggEnum;
    static constexpr std::array<std::pair<E, const char *>, 3> table{
        {{E::starWars, "starWars"}, {E::halloween, "halloween"}, {E::newYear, "newYear"}}};
};

// The process-wide seasonal state: the active theme (set at start from the arguments, then
// from the date, and by the hourly date check) and the header's switch that hides the
// decorations. The seasonal scenes follow both subjects. Main thread only.
class SeasonalTheme {
public:
    static StreamSubject<std::optional<UiEggEnum>> &activeEgg();
    static StreamSubject<bool> &eggHidden();

    // The theme of a calendar date: May 4, October 30 to November 1, December 24 to January 7.
    static std::optional<UiEggEnum> eggOfDate(const QDate &date);
    // The first of "sw", "hallo", "new-year" among the arguments.
    static std::optional<UiEggEnum> eggOfArguments(const QStringList &arguments);
    // At start: a date's theme replaces an argument's; on a plain day the argument's stays.
    static std::optional<UiEggEnum> startEgg(const QStringList &arguments, const QDate &today);
    // "UiEggEnum.halloween".
    static QString text(UiEggEnum egg);
};
