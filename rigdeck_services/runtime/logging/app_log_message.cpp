/*
 * Builds the tag prefix of a line: tags a and b give [a][b], no tags an empty string.
 */
#include "runtime/logging/app_log_message.h"

QString AppLogMessage::getTagsString() const
{
    QString text;
    for (const QString &tag : tags)
        text += QLatin1Char('[') + tag + QLatin1Char(']');
    return text;
}
