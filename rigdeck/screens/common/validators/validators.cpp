/*
 * Each check returns nothing when the text passes and a translated message when it fails, so the
 * caller shows the result as it comes. Numbers are parsed through `dart_text`. The number and list
 * checks let an empty text pass, so a required field needs `notEmptyValidator` as well.
 */
#include "screens/common/validators/validators.h"

#include "app_infrastructure/localization/translator.h"
#include "util/dart_text.h"

#include <cmath>
#include <limits>

namespace validators {

namespace {

// Rounds only the limit named in a message (1.5 reads "1.50"); the comparison itself uses the full
// value.
QString twoDecimals(double value)
{
    return dart_text::toStringAsFixed(value, 2);
}

} // namespace

std::optional<QString> notEmptyValidator(const QString &text)
{
    if (text.isEmpty())
        return i18n::tr(QStringLiteral("validation.empty"));
    return std::nullopt;
}

std::optional<QString> matchTargetValidator(const QString &text, const QString &target,
                                            const QString &targetName)
{
    if (text == target)
        return std::nullopt;
    return i18n::tr(QStringLiteral("validation.target_mismatch"), {{QStringLiteral("target"), targetName}});
}

// `max` comes before `min` here, the reverse of `doubleValidator`. Both limits are inclusive: with
// max 10, "10" passes and "11" gets the message.
std::optional<QString> intValidator(const QString &text, std::optional<qint64> max, std::optional<qint64> min)
{
    if (text.isEmpty())
        return std::nullopt;
    const auto number = dart_text::intTryParse(text);
    if (!number)
        return i18n::tr(QStringLiteral("validation.invalid_int"));
    if (max && *number > *max)
        return i18n::tr(QStringLiteral("validation.max_value_limit"),
                        {{QStringLiteral("max_value"), QString::number(*max)}});
    if (min && *number < *min)
        return i18n::tr(QStringLiteral("validation.min_value_limit"),
                        {{QStringLiteral("min_value"), QString::number(*min)}});
    return std::nullopt;
}

std::optional<QString> doubleValidator(const QString &text, double min, double max)
{
    if (text.isEmpty())
        return std::nullopt;
    const auto number = dart_text::doubleTryParse(text);
    // NaN compares false with both limits and would pass them, so it is refused here. Infinity is
    // left to the limits: it exceeds even the default `max`.
    if (!number || std::isnan(*number))
        return i18n::tr(QStringLiteral("validation.invalid_num"));
    if (*number > max)
        return i18n::tr(QStringLiteral("validation.max_value_limit"),
                        {{QStringLiteral("max_value"), twoDecimals(max)}});
    if (*number < min)
        return i18n::tr(QStringLiteral("validation.min_value_limit"),
                        {{QStringLiteral("min_value"), twoDecimals(min)}});
    return std::nullopt;
}

std::optional<QString> numValidator(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const auto number = dart_text::doubleTryParse(text);
    // With no limits to catch it, infinity has to be refused here along with NaN.
    if (!number || !std::isfinite(*number))
        return i18n::tr(QStringLiteral("validation.invalid_num"));
    return std::nullopt;
}

std::optional<QString> notInListValidator(const QString &text, const QStringList &list)
{
    return notInListValidator(text, list.size(), [&list](qsizetype i) { return list[i]; });
}

std::optional<QString> notInListValidator(const QString &text, qsizetype count,
                                          const std::function<QString(qsizetype)> &entry)
{
    if (text.isEmpty())
        return std::nullopt;
    // The text is folded once, the entries one by one until the first match. "Rig" collides with
    // "rIG", and a name being edited collides with itself if the caller leaves it among the
    // entries.
    const QString folded = text.toLower();
    for (qsizetype i = 0; i < count; ++i)
        if (entry(i).toLower() == folded)
            return i18n::tr(QStringLiteral("validation.not_in_list"));
    return std::nullopt;
}

} // namespace validators
