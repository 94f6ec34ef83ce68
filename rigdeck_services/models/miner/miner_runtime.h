#pragma once

#include "runtime/isolate/isolate_result.h"

#include <any>
#include <memory>
#include <typeindex>
#include <unordered_set>

class AppSettings;
class Miner;
class MinersTask;

// What a device record reaches beyond the model: the application's settings and its vendor
// family's repository, which runs its tasks and holds its client. The engine serves every
// record through one implementation; a record holds it from its creation on.
class MinerRuntime {
public:
    virtual ~MinerRuntime() = default;

    // The settings as they are now.
    virtual const AppSettings &settings() const = 0;

    // Those that need the repository throw AppException "error.repository.not_found" for a
    // family without one; renewing and dropping the client then do nothing.
    virtual IsolateResult<std::any> runMinerTask(MinersTask &task, const std::shared_ptr<Miner> &miner,
                                                 int iteration) const = 0;
    virtual std::unordered_set<std::type_index> supportedTasks(const Miner &miner) const = 0;
    virtual bool isTaskSupported(const Miner &miner, std::type_index taskClass) const = 0;
    virtual void updateClient(const Miner &miner) const = 0;
    virtual void disposeClient(const Miner &miner) const = 0;
};
