#pragma once

#include "models/farm/farm.h"
#include "models/miner/api_session.h"
#include "models/miner/miner_fields.h"
#include "models/miner/miner_runtime.h"
#include "models/settings/network_timeout_settings.h"
#include "runtime/isolate/isolate_result.h"
#include "util/streams/stream_subject.h"

#include <QDateTime>
#include <memory>

class AppSettings;

// One device as the running system holds it: its fields, bound to the network group in which
// it was found, to its login session and to the time-outs in force for it, and through its
// runtime to the settings and to the one repository of its vendor family that talks to it.
// The engine makes records through MinerFactory.
//
// Main thread only, and always owned by a shared_ptr; worker threads get copies of its
// fields (copy()), never the record. Appliers of its repository change it in place.
class Miner : public MinerFields, public std::enable_shared_from_this<Miner> {
public:
    // A plain, not logged-in session, every read value absent, the time-outs in force under
    // the runtime's settings. Throws AppException without a runtime.
    Miner(Farm farm, DeviceIpAddress ip, int range, std::shared_ptr<const MinerRuntime> runtime,
          FirmwareVendorEnum type);
    virtual ~Miner();
    Miner(const Miner &) = delete;
    Miner &operator=(const Miner &) = delete;

    const Farm &farm() const { return _farm; }
    const std::shared_ptr<const MinerRuntime> &runtime() const { return _runtime; }

    // The time the repository last applied a result, in UTC; seeded with the creation time.
    StreamSubject<QDateTime> &lastUpdate() { return _lastUpdate; }
    const StreamSubject<QDateTime> &lastUpdate() const { return _lastUpdate; }

    // The time-outs in force for the device, each set: the group's override where it sets
    // one, else the application's, else the default.
    const NetworkTimeoutSettings &timeouts() const { return _timeouts; }

    // Runs iteration `iteration` of `task` on this device through its repository (see
    // Repository::runMinerTask). Throws AppException "error.repository.not_found" for a
    // family without a repository, as the two below do.
    virtual IsolateResult<std::any> runMinerTask(MinersTask &task, int iteration);

    // The task classes that may run on the device now: all its repository handles once it is
    // unlocked, before that only those available while locked.
    std::unordered_set<std::type_index> supportedTasks() const;
    // Whether the repository handles the task class at all, locked or not.
    bool isTaskSupported(std::type_index taskClass) const;
    template <typename TaskClass>
    bool isTaskSupported() const
    {
        return isTaskSupported(typeid(TaskClass));
    }

    // Takes the time-outs in force under `settings` and renews the device client when they
    // changed. The miners storage that holds the record calls it for every publication of the
    // settings (one subscription for all its records) and when the record comes in.
    void followSettings(const AppSettings &settings);

    // An immutable copy of the fields (copy()) as they are now, shared: made again only after
    // the record changed, so that a list computed over many records copies only those that
    // changed since the last one.
    std::shared_ptr<const MinerFields> sharedCopy() const;
    // Tells the record that its fields changed. The repository contract does so for every
    // result it applies (resultApplied); whoever else changes the fields must call it.
    void noteChange() { _sharedCopy.reset(); }
    // A task result was applied to the record: its fields may have changed, and now is the
    // time of its last update.
    void resultApplied();

    // Drops the device's client. Never throws: a family without a repository has no client
    // to drop.
    void dispose();

    // The session its requests authenticate with; the unlock applier replaces it.
    ApiSessionPtr apiSession = std::make_shared<const ApiSession>();

private:
    StreamSubject<QDateTime> _lastUpdate;
    std::shared_ptr<const MinerRuntime> _runtime;
    Farm _farm;
    NetworkTimeoutSettings _timeouts;
    mutable std::shared_ptr<const MinerFields> _sharedCopy; // none after a change
};
