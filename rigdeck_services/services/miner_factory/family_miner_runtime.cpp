/*
 * Forwards calls about a miner to the repository that the `_repositories` lookup gives for its
 * type, asked afresh each time. Task calls go through repository(), which throws when there is
 * none, while updateClient() and disposeClient() then do nothing.
 */
#include "services/miner_factory/family_miner_runtime.h"

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "repository/base/repository.h"
#include "repository/device_families.h"
#include "services/settings_service/settings_service.h"

FamilyMinerRuntime::FamilyMinerRuntime(std::shared_ptr<SettingsService> settingsService,
                                       Repositories repositories)
    : _settingsService(std::move(settingsService)),
      _repositories(repositories ? std::move(repositories) : Repositories(vendorRepository))
{
    // Tests the member, since the parameter has already been moved from.
    if (!_settingsService)
        throw AppException(QStringLiteral("A miner record needs the settings service"));
}

const AppSettings &FamilyMinerRuntime::settings() const
{
    return _settingsService->settings();
}

IsolateResult<std::any>
FamilyMinerRuntime::runMinerTask(MinersTask &task, const std::shared_ptr<Miner> &miner, int iteration) const
{
    return repository(*miner).runMinerTask(task, miner, iteration);
}

std::unordered_set<std::type_index> FamilyMinerRuntime::supportedTasks(const Miner &miner) const
{
    std::unordered_set<std::type_index> supported;
    // For a locked miner with three handlers, one of them `availableWhenLocked`, the set holds
    // that one task.
    for (const auto &[taskClass, handler] : repository(miner).handlers())
        if (miner.unlocked || handler.availableWhenLocked)
            supported.insert(taskClass);
    return supported;
}

bool FamilyMinerRuntime::isTaskSupported(const Miner &miner, std::type_index taskClass) const
{
    // Can be true for a task that supportedTasks() leaves out while the miner is locked.
    return repository(miner).handlers().contains(taskClass);
}

void FamilyMinerRuntime::updateClient(const Miner &miner) const
{
    if (const Repository *found = _repositories(miner.type()))
        found->updateClient(miner);
}

void FamilyMinerRuntime::disposeClient(const Miner &miner) const
{
    if (const Repository *found = _repositories(miner.type()))
        found->disposeClient(miner);
}

const Repository &FamilyMinerRuntime::repository(const Miner &miner) const
{
    const Repository *found = _repositories(miner.type());
    if (!found)
        throw AppException(QStringLiteral("error.repository.not_found"));
    // The lookup gives a plain pointer and nothing here keeps the repository alive, so it must
    // outlive the use of this reference.
    return *found;
}
