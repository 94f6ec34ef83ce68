/*
 * Turns option text into an int within bounds, or into the message for a bad value. Both functions
 * convert through the same helper, so with equal bounds `parse` yields a number exactly when
 * `error` finds no fault.
 */
#include "commands/cli_number_option.h"

#include "util/decimal_integer.h"

#include <limits>

namespace cli_number_option {

namespace {

std::optional<int> wholeNumber(const QString &text)
{
    const auto number = parseDecimalInteger(text);
    // Checked before the cast, so 3000000000 counts as no number instead of changing its value.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

} // namespace

std::optional<int> parse(const QString &text, int min, int max)
{
    const auto number = wholeNumber(text);
    if (!number || *number < min || *number > max)
        return std::nullopt;
    return number;
}

std::optional<QString> error(const QString &name, const std::optional<QString> &text, int min, int max)
{
    // An absent value gets the same message as unreadable text.
    const auto number = text ? wholeNumber(*text) : std::nullopt;
    if (!number)
        return name + QStringLiteral(": is not valid integer value");
    // The int maximum stands for no upper bound: with `min` 1, a "limit" of 0 gives "limit: must
    // be 1 or greater".
    if (*number < min || *number > max)
        return max == std::numeric_limits<int>::max()
                   ? QStringLiteral("%1: must be %2 or greater").arg(name).arg(min)
                   : QStringLiteral("%1: must be from %2 to %3").arg(name).arg(min).arg(max);
    return std::nullopt;
}

} // namespace cli_number_option
