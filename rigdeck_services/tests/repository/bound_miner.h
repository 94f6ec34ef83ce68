#pragma once

#include "models/miner/miner.h"
#include "models/tasks/base/void_result_miners_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "repository/base/repository.h"
#include "services/miner_factory/family_miner_runtime.h"
#include "services/settings_service/settings_service.h"

#include <map>

// A miner record served by a repository of the test's choice, whatever its family.
class BoundMiner : public Miner {
public:
    BoundMiner(const QString &address, const Repository &repository,
               Farm farm = Farm(QStringLiteral("farm"), {}))
        : Miner(std::move(farm), DeviceIpAddress::fromAddress(address), 0,
                std::make_shared<FamilyMinerRuntime>(
                    SettingsService::instance(), [&repository](FirmwareVendorEnum) { return &repository; }),
                FirmwareVendorEnum::mock)
    { }
};

// A repository that unlocks (also offered while locked) and refreshes without doing anything,
// and counts what is done to the clients of each address.
class CountingRepository : public Repository {
public:
    CountingRepository()
        : Repository({handlerOf<UnlockTask>(idle(true)), handlerOf<RefreshStatisticsTask>(idle(false))})
    { }

    void updateClient(const Miner &miner) const override
    {
        ++updated[miner.ip().toString()];
        Repository::updateClient(miner);
    }
    void disposeClient(const Miner &miner) const override
    {
        ++disposed[miner.ip().toString()];
        Repository::disposeClient(miner);
    }

    mutable std::map<QString, int> updated;
    mutable std::map<QString, int> disposed;

private:
    static RepositoryActionHandler<std::any, void, void> idle(bool availableWhenLocked)
    {
        return {
            .dataReceiver = [](DeviceApiRequest<std::any>) -> QCoro::Task<void> { co_return; },
            .dataApplier = emptyApplier,
            .availableWhenLocked = availableWhenLocked,
        };
    }
};

// A task class of the tests' own, which only the tests' repositories handle.
class ProbeTask : public VoidResultMinersTask {
public:
    explicit ProbeTask(Miners miners, bool detailed = false, std::any param = {})
        : VoidResultMinersTask(std::move(miners), true, QStringLiteral("Probe"),
                               {.detailed = detailed, .param = std::move(param)})
    { }
};

template <typename T>
QCoro::Task<T> valueOf(IsolateResult<T> result)
{
    co_return co_await result;
}
