#include "quirks.h"

#include <array>
#include <utility>

namespace {

constexpr auto quirkTable = std::to_array<std::pair<Quirk, const char *>>({
    {Quirk::solsAverage, "sols-average"},
    {Quirk::webRefused, "web-refused"},
    {Quirk::bestShareText, "best-share-text"},
});

} // namespace

std::optional<Quirk> quirkByName(const QString &name)
{
    for (const auto &[quirk, quirkName] : quirkTable)
        if (name == QLatin1String(quirkName))
            return quirk;
    return std::nullopt;
}

QStringList quirkNames()
{
    QStringList names;
    for (const auto &[quirk, name] : quirkTable)
        names << QString::fromLatin1(name);
    return names;
}
