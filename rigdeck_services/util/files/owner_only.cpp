/*
 * Creates a folder path by climbing to the nearest existing ancestor, then making the missing
 * folders from the outermost inwards.
 */
#include "util/files/owner_only.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace owner_only {

bool makePath(const QString &path)
{
    QStringList missing;
    for (QFileInfo folder(path); !folder.exists() && !folder.isSymLink() && !folder.isRoot();
         folder = QFileInfo(folder.absolutePath()))
        missing.prepend(folder.absoluteFilePath());
    for (const QString &folder : missing)
        QDir().mkdir(folder, folderPermissions);
    // A failed mkdir shows only here.
    return QFileInfo(path).isDir();
}

} // namespace owner_only
