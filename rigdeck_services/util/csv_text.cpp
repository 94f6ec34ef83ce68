/*
 * Builds a CSV record by passing each text through the quoting step before joining, so a comma
 * inside a text is never taken for a separator.
 */
#include "util/csv_text.h"

#include <algorithm>

namespace csv_text {

QString field(const QString &text)
{
    const bool quoted = std::ranges::any_of(text, [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
               c == QLatin1Char('\n');
    });
    if (!quoted)
        return text;
    // Works on a copy, as replace edits in place: a"b becomes "a""b".
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString record(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &text : fields)
        written << field(text);
    return written.join(QLatin1Char(','));
}

} // namespace csv_text
