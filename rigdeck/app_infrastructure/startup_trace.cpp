/*
 * Appends a line for a milestone's first occurrence, to a path read from the environment once, at
 * the first call.
 */
#include "app_infrastructure/startup_trace.h"

#include <QDateTime>
#include <QFile>
#include <QSet>

void StartupTrace::mark(const QString &milestone)
{
    static const QString path = qEnvironmentVariable("RIGDECK_STARTUP_TRACE");
    static QSet<QString> reached;
    if (path.isEmpty() || reached.contains(milestone))
        return;
    // Recorded before the file is opened, so a failed open is not retried.
    reached.insert(milestone);
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.write(QStringLiteral("%1 %2\n").arg(milestone).arg(QDateTime::currentMSecsSinceEpoch()).toUtf8());
}
