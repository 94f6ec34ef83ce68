#pragma once

// What a test of the window application's services needs around it: the application's
// folders, the preference store and the data files in a temporary folder (with a short save
// delay and a stand-in for the executable's folder), and the settings and worker pool that
// the writes run in. Header-only.

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/preference_store.h"
#include "engine_scope.h"
#include "no_time_limit.h"
#include "services/logging_service/logging_service.h"
#include "services/storage_service/storage_service.h"
#include "test_event_loop.h"
#include "util/files/base_directories.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

namespace testing_support {

struct ShellScope {
    explicit ShellScope(std::chrono::milliseconds saveDelay = std::chrono::milliseconds(50))
        : saveDelay(saveDelay)
    {
        BaseDirectories::set(tmp.filePath(QStringLiteral("support")), tmp.filePath(QStringLiteral("logs")));
        QDir(tmp.path()).mkpath(QStringLiteral("exe"));
        StorageService::configure({.throttleDuration = saveDelay,
                                   .readDeadline = testing_support::noTimeLimit,
                                   .olderFolder = tmp.filePath(QStringLiteral("exe"))});
        PreferenceStore::setFolder(tmp.filePath(QStringLiteral("config")));
    }
    ~ShellScope()
    {
        UiDialogConstants::setCurrent(nullptr);
        await(StorageService::flush());
        engine.reset();
        LoggingService::dispose();
        BaseDirectories::set({}, {});
    }
    ShellScope(const ShellScope &) = delete;
    ShellScope &operator=(const ShellScope &) = delete;

    static QString dataFile(StorageFile file) { return StorageService::dataFilePath(file); }
    QString executableFile(StorageFile file) const
    {
        return tmp.filePath(QStringLiteral("exe/") + storageFileName(file));
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    const std::chrono::milliseconds saveDelay;
    QTemporaryDir tmp;
    std::unique_ptr<EngineScope> engine = std::make_unique<EngineScope>();
};

} // namespace testing_support
