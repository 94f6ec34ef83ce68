#include "dto/miner/common/firmware_dto.h"

#include <QRegularExpression>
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

// Weekday, month, day, time, zone, year, separated by blanks: a day below 10 is padded with a
// second blank ("Thu Feb  8 …"), as C's asctime writes it.
std::optional<QDateTime> buildDate(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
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

// Newer builds carry the date in their version instead, as two-digit year, month and day before
// the model: "FR-1.12(251009-S21)" was built on 9 October 2025.
std::optional<QDateTime> versionDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\((\\d{2})(\\d{2})(\\d{2})-"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(2000 + match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0));
}

} // namespace

FirmwareDto FirmwareDto::fromAntminerVersion(const QString &text)
{
    auto created = buildDate(text);
    return {.version = text,
            .installType = QStringLiteral("nand"),
            .created = created ? created : versionDate(text)};
}

Json FirmwareDto::toJson() const
{
    return Json{{"version", version}, {"name", name}, {"installType", installType}, {"created", created}};
}
