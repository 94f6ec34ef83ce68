#pragma once

#include "app_infrastructure/app_controller.h"
#include "models/farm/farm.h"
#include "screens/common/controllers/group_files.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class NetworkGroupListController;

// One file of the import dialog: its name, the groups read from it (none while it is read and
// for a file with nothing usable), the parts of it that were not read, and the names of
// existing groups they would replace. The file is read and parsed off the main thread, and the
// names it replaces are looked up there whenever the names of the list change; an answer that
// comes after the controller has gone, or after a newer lookup was asked, is dropped. Main
// thread only.
class ImportedFileController : public AppController<QList<Farm>> {
public:
    ImportedFileController(QString path, NetworkGroupListController *groups);

    const QString &path() const { return _path; }
    const QString &fileName() const { return _fileName; }
    const QStringList &overridingNames() const { return _overridingNames; }
    bool isRead() const { return _read; }
    // The first of the file's parts that read as no range or group, and how many there are.
    const QList<group_files::Unreadable> &unreadable() const { return _unreadable; }
    qsizetype unreadableCount() const { return _unreadableCount; }

private:
    void checkOverriding();

    QString _path;
    QString _fileName;
    QPointer<NetworkGroupListController> _groups;
    QStringList _overridingNames;
    QList<group_files::Unreadable> _unreadable;
    qsizetype _unreadableCount = 0;
    // The list's names of the last lookup, and the lookups asked so far.
    QStringList _checkedNames;
    quint64 _checks = 0;
    bool _read = false;
};

using ImportedFiles = std::vector<std::shared_ptr<ImportedFileController>>;

// The import dialog's files, in the order they were added, and the import itself. It tells its
// listeners when the list changes and when one of its files has been read.
class ImportGroupDialogController : public AppController<ImportedFiles> {
public:
    explicit ImportGroupDialogController(NetworkGroupListController *groups);

    void readFileContent(const QStringList &paths);
    void deleteFile(const std::shared_ptr<ImportedFileController> &file);
    // The groups of every file, file after file.
    QList<Farm> groups() const;
    // Whether a file has been read that holds a group: an import of nothing is not offered.
    bool canImport() const;
    // Hands all groups to the group list at once, which asks before replacing groups of the
    // same name; false when that was declined (nothing was added).
    QCoro::Task<bool> importGroups();

private:
    QPointer<NetworkGroupListController> _groups;
};
