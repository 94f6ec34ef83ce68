#include "dto/miner/common/firmware_dto.h"

#include <QStringList>
#include <array>

namespace {

std::optional<int> monthNumber(const QString &name)
{
    static constexpr std::array<const char *, 12> months{"jan", "feb", "mar", "apr", "may", "jun",
                                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lower = name.toLower();
    for (std::size_t i = 0; i < months.size(); ++i)
        if (lower == QLatin1String(months[i]))
            return static_cast<int>(i) + 1;
    return std::nullopt;
}

std::optional<int> integer(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Weekday, month, day, time, zone, year, separated by single blanks.
std::optional<QDateTime> buildDate(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() < 6)
        return std::nullopt;
    const QStringList clock = parts[3].split(QLatin1Char(':'));
    if (clock.size() < 3)
        return std::nullopt;
    const auto month = monthNumber(parts[1]);
    const auto day = integer(parts[2]);
    const auto year = integer(parts[5]);
    const auto hour = integer(clock[0]);
    const auto minute = integer(clock[1]);
    const auto second = integer(clock[2]);
    if (!month || !day || !year || !hour || !minute || !second)
        return std::nullopt;
    const QDateTime date(QDate(*year, *month, *day), QTime(*hour, *minute, *second));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

FirmwareDto FirmwareDto::fromAntminerVersion(const QString &text)
{
    return {.version = text, .installType = QStringLiteral("nand"), .created = buildDate(text)};
}

Json FirmwareDto::toJson() const
{
    return Json{{"version", version}, {"name", name}, {"installType", installType}, {"created", created}};
}
