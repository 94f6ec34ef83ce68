/*
 * Renders a multipart form for logs as its field names followed by file entries, leaving out text
 * values and paths.
 */
#include "device_api/http_client/http_body.h"

#include <QStringList>

QString MultipartForm::toString() const
{
    QStringList parts;
    for (const auto &[name, value] : fields)
        parts << name;
    for (const auto &file : files)
        parts << QStringLiteral("%1: %2").arg(file.field, file.fileName);
    return QStringLiteral("MultipartForm(%1)").arg(parts.join(QStringLiteral(", ")));
}
