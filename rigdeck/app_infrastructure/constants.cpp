/*
 * Builds the two version texts from the class's compile-time numbers and returns the fixed notice
 * and build date.
 */
#include "app_infrastructure/constants.h"

#include <QTimeZone>

QString Constants::versionString()
{
    return QStringLiteral("%1.%2.%3%4").arg(major).arg(minor).arg(patch).arg(QLatin1String(suffix));
}

QString Constants::versionTag()
{
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(patch).arg(build);
}

QString Constants::copyrightNotice()
{
    return QStringLiteral("© Quantrel. All rights reserved.");
}

QDateTime Constants::date()
{
    // The last QTime argument is milliseconds.
    return QDateTime(QDate(2025, 4, 28), QTime(9, 24, 4, 697), QTimeZone::utc());
}
