/*
 * Reads group files for the import dialog and finds which of their names the group list already
 * has. Each file controller parses and looks up names on pool threads, and posts the results back
 * to its own thread, where its fields are written. A finished read stores the groups and then
 * starts the first lookup; later changes of the list's names start another. The dialog controller
 * holds the files, relays their notifications and joins their groups for one import call.
 */
#include "screens/common/dialogs/import_groups_dialog/import_group_dialog_controller.h"

#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "services/logging_service/logging_service.h"

#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <algorithm>

// _fileName is built from _path, as the argument has been moved from by then; this relies on _path
// being declared first in the class.
ImportedFileController::ImportedFileController(QString path, NetworkGroupListController *groups)
    : AppController(QList<Farm>{}), _path(std::move(path)), _fileName(QFileInfo(_path).fileName()),
      _groups(groups)
{
    if (groups)
        connect(groups, &AppChangeNotifier::changed, this, &ImportedFileController::checkOverriding);
    // Read and parsed on a pool thread: a large or deeply nested file never stalls the window.
    QThreadPool::globalInstance()->start([self = QPointer(this), path = _path] {
        group_files::FileContent content;
        // An exception must not leave the pool task, so it travels to the main thread as a
        // pointer, with content left empty.
        std::exception_ptr error;
        try {
            content = group_files::readFile(path);
        } catch (...) {
            error = std::current_exception(); // the card says the file is not supported
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, path, content = std::move(content), error]() mutable {
                if (!self || self->isDisposed())
                    return;
                if (error)
                    LoggingService::logger(LoggerNamesEnum::ui)
                        .w(QStringLiteral("Importing groups from %1 failed.").arg(path),
                           {.error = LogText::ofError(error)});
                // Set after a failed read too: an unreadable file counts as read with no groups,
                // not as one still loading.
                self->_read = true;
                self->_unreadable = std::move(content.unreadable);
                self->_unreadableCount = content.unreadableCount;
                self->updateModel(std::move(content.groups));
                self->notifyListeners();
                // Comes last because the lookup returns early until _read is set and takes its
                // names from the model.
                self->checkOverriding();
            },
            Qt::QueuedConnection);
    });
}

void ImportedFileController::checkOverriding()
{
    if (!_groups || !_read)
        return;
    // The list notifies on every tick: only a change of its names asks for a new lookup, and
    // they are compared where they live (thousands of them) before any is gathered.
    const NetworkGroupList &groups = _groups->model();
    const auto unchanged = [&] {
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (groups[i]->model().name() != _checkedNames[qsizetype(i)])
                return false;
        return true;
    };
    // Sizes go first because unchanged() indexes _checkedNames by list position. An empty list
    // matches the empty initial names, so no lookup runs and nothing is marked as replaced.
    if (qsizetype(groups.size()) == _checkedNames.size() && unchanged())
        return;
    QStringList existing;
    existing.reserve(qsizetype(groups.size()));
    for (const auto &group : groups)
        existing.append(group->model().name());
    _checkedNames = existing;
    QStringList names;
    for (const Farm &farm : model())
        names.append(farm.name());
    // Thousands of groups on both sides: looked up in a set, off the main thread.
    QThreadPool::globalInstance()->start(
        [self = QPointer(this), check = ++_checks, existing = std::move(existing), names = std::move(names)] {
            const QSet<QString> taken(existing.begin(), existing.end());
            QStringList overriding;
            for (const QString &name : names)
                if (taken.contains(name))
                    overriding.append(name);
            QMetaObject::invokeMethod(
                self.data(),
                [self, check, overriding = std::move(overriding)]() mutable {
                    // If lookup 1 ends after lookup 2 was asked, its number 1 no longer equals
                    // _checks, now 2, and its older answer is dropped.
                    if (!self || self->isDisposed() || check != self->_checks)
                        return;
                    self->_overridingNames = std::move(overriding);
                    self->notifyListeners();
                },
                Qt::QueuedConnection);
        });
}

ImportGroupDialogController::ImportGroupDialogController(NetworkGroupListController *groups)
    : AppController(ImportedFiles{}), _groups(groups)
{ }

void ImportGroupDialogController::readFileContent(const QStringList &paths)
{
    ImportedFiles files = model();
    for (const QString &path : paths) {
        auto file = std::make_shared<ImportedFileController>(path, _groups.data());
        connect(file.get(), &AppChangeNotifier::changed, this, &ImportGroupDialogController::notifyListeners);
        files.push_back(std::move(file));
    }
    updateModel(std::move(files));
}

bool ImportGroupDialogController::canImport() const
{
    // Files still being read do not hold up the import; groups() gets an empty list from them.
    return std::ranges::any_of(model(),
                               [](const auto &file) { return file->isRead() && !file->model().isEmpty(); });
}

void ImportGroupDialogController::deleteFile(const std::shared_ptr<ImportedFileController> &file)
{
    ImportedFiles files = model();
    std::erase(files, file);
    // A read or lookup still running for this file finds it disposed and drops its result.
    file->dispose();
    updateModel(std::move(files));
}

QList<Farm> ImportGroupDialogController::groups() const
{
    // Names are not merged: a group found in two files is in the result twice.
    QList<Farm> farms;
    // One file's groups are shared, not copied: thousands of them would hold the window.
    for (const auto &file : model()) {
        if (farms.isEmpty())
            farms = file->model();
        else
            farms.append(file->model());
    }
    return farms;
}

QCoro::Task<bool> ImportGroupDialogController::importGroups()
{
    if (!_groups)
        co_return true;
    // A local of the coroutine, so the list lives until the awaited import ends.
    const QList<Farm> farms = groups();
    co_return co_await _groups->importGroups(farms);
}
