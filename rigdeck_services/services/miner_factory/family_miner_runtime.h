#pragma once

#include "models/common/firmware_vendor_enum.h"
#include "models/miner/miner_runtime.h"

#include <functional>

class Repository;
class SettingsService;

// Serves each record by the repository of its family, under the settings of one settings
// service.
class FamilyMinerRuntime : public MinerRuntime {
public:
    // The family's repository, or none.
    using Repositories = std::function<const Repository *(FirmwareVendorEnum)>;

    // `repositories` defaults to the families' own; tests hand their own. Throws AppException
    // without a settings service.
    explicit FamilyMinerRuntime(std::shared_ptr<SettingsService> settingsService,
                                Repositories repositories = {});

    const AppSettings &settings() const override;
    IsolateResult<std::any> runMinerTask(MinersTask &task, const std::shared_ptr<Miner> &miner,
                                         int iteration) const override;
    // All the repository handles once the device is unlocked, before that only those available
    // while locked.
    std::unordered_set<std::type_index> supportedTasks(const Miner &miner) const override;
    // Locked or not.
    bool isTaskSupported(const Miner &miner, std::type_index taskClass) const override;
    void updateClient(const Miner &miner) const override;
    void disposeClient(const Miner &miner) const override;

private:
    // Throws AppException "error.repository.not_found" for a family without a repository.
    const Repository &repository(const Miner &miner) const;

    std::shared_ptr<SettingsService> _settingsService;
    Repositories _repositories;
};
