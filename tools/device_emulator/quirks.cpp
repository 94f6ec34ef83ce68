/*
 * Keeps each quirk's command-line name in one table, which serves both lookup and listing; a new
 * enumerator needs a row there.
 */
#include "quirks.h"

#include "named_values.h"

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
    return valueByName(quirkTable, name);
}

QStringList quirkNames()
{
    return valueNames(quirkTable);
}
