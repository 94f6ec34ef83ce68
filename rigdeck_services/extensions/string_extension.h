#pragma once

#include <QString>

// The text with its first character in upper case; an empty text stays empty.
inline QString capitalize(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.front().toUpper() + text.sliced(1);
}
