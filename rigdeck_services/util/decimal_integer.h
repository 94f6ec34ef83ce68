#pragma once

#include <QStringView>
#include <QtGlobal>
#include <optional>

// An optionally signed run of ASCII decimal digits and nothing else: no blanks, no "0x", no
// fraction. Absent when the text is not such a number or does not fit 64 bits. For numbers
// that users type into options and devices write into texts, where a lenient reading would
// take "0x10" or " 7" for something the text does not say.
inline std::optional<qint64> parseDecimalInteger(QStringView text)
{
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.mid(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}
