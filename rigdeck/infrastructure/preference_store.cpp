/*
 * Opens the per-user INI file afresh for each access, so no settings object is shared between
 * callers. `initOrReset` removes a file that does not read, so that later opens start empty.
 */
#include "infrastructure/preference_store.h"

#include <QFile>
#include <cstdio>

std::unique_ptr<QSettings> PreferenceStore::open()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("rigdeck"),
                                       QStringLiteral("preferences"));
}

bool PreferenceStore::isReadable(const QSettings &store)
{
    return store.status() == QSettings::NoError;
}

void PreferenceStore::initOrReset()
{
    const auto store = open();
    if (isReadable(*store))
        return;
    const QString path = store->fileName();
    if (QFile::exists(path)) {
        std::puts("deleting corrupted file");
        std::fflush(stdout);
        QFile::remove(path);
    }
}

// A missing key and an unreadable store both give an empty text; callers cannot tell them apart.
QString PreferenceStore::text(const char *key)
{
    const auto store = open();
    if (!isReadable(*store))
        return {};
    return store->value(QLatin1String(key)).toString();
}
