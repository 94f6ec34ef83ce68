#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "repository/base/repository_action_handler.h"
#include "runtime/isolate/isolate_result.h"
#include "runtime/logging/app_logger.h"

#include <QString>
#include <QStringList>
#include <any>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

class Miner;
class MinersTask;

// The contract every vendor family is served through. Running a task iteration on a miner
// means looking up the handler registered for the task's exact class, running its receiver
// (the device I/O) in the worker pool on a copy of the request and then its applier on the
// main thread, which alone writes the result into the miner record.
//
// A repository is an immutable object without per-device state, one per family, shared by
// all its devices. The only state is the process-wide cache of HTTP clients, one per
// repository class and device address. Everything here runs on the main thread.
class Repository {
public:
    using Handlers = std::unordered_map<std::type_index, RepositoryHandler>;

    virtual ~Repository() = default;
    Repository(const Repository &) = delete;
    Repository &operator=(const Repository &) = delete;

    // Keyed by the exact runtime class of a task: a subclass of a supported task is not
    // supported unless it has a handler of its own.
    const Handlers &handlers() const { return _handlers; }
    // Added to every log line of the repository; vendors put their own tag in front.
    virtual QStringList repositoryLogTags() const;
    static AppLogger logger();
    // The repository's class name, as log lines, task identities and the client cache show it.
    QString name() const;

    // Runs iteration `iteration` of `task` on `miner` through the handler for the task's class
    // (or the locked reader's, for what a locked device has it read).
    // Throws at once, before any work starts, AppException "error.unsupported" when there is
    // no handler, or whatever getDeviceBaseApiRequest refuses the request with. The result
    // fails with the receiver's error (then the miner record is left alone) or the applier's;
    // the miner's `lastUpdate` moves whenever its applier ran, also when it threw. Aborting
    // the result aborts the receiver's work, which cancels its HTTP requests.
    virtual IsolateResult<std::any> runMinerTask(MinersTask &task, const std::shared_ptr<Miner> &miner,
                                                 int iteration) const;

    // The request of one iteration: the miner's cached client (made on first use), its
    // address, its session and the task's parameter as payload; no time-out overrides,
    // cancellation or callback (the worker adds those). Vendors override it to prepare the
    // payload or to refuse a task with an AppException.
    virtual DeviceApiRequest<std::any> getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                               int iteration) const;

    // A new client for the miner: "http://<address>" (the numeric address, whatever text was
    // typed), its update-connection, send and receive time-outs, each from the miner's
    // time-outs, else the defaults. Vendors override it for other base URLs and transports.
    virtual HttpClient createClient(const Miner &miner) const;
    // Replaces the miner's cached client by a new one, so that new time-outs take effect.
    virtual void updateClient(const Miner &miner) const;
    // Forgets the miner's cached client; requests still running on it finish.
    virtual void disposeClient(const Miner &miner) const;

    // Receives what a receiver sends back: a real number becomes the iteration's progress
    // on a detailed task, a LeveledLogMessage is written on the api logger; anything else is
    // ignored.
    DeviceApiCallback getCallbackHandler(MinersTask &task, int iteration) const;

    // "<repository class name>-<device address>"
    QString clientCacheKey(const Miner &miner) const;
    // "<repository class>-<task class>-<iteration>-<device address>": part of the id of the
    // iteration's work in the worker pool.
    QString taskIdentity(const MinersTask &task, const Miner &miner, int iteration) const;

protected:
    explicit Repository(Handlers handlers) : _handlers(std::move(handlers)) { }
    // How a family's devices are read while not logged in: by another repository (the stock
    // cgminer API needs no login).
    struct LockedReading {
        const Repository &reader;
        // Whether every task of a locked device but its unlock goes to the reader (which refuses
        // what it does not offer); else only the statistics reads do.
        bool readerOnly = false;
    };
    // A family read by `lockedReading.reader` while locked; the reader's client of the device is
    // renewed and dropped with this one's.
    Repository(Handlers handlers, LockedReading lockedReading)
        : _handlers(std::move(handlers)), _lockedReading(lockedReading)
    { }

    // An entry of a handler table: the handler of task class `TaskClass`.
    template <typename TaskClass, typename P, typename R, typename D>
    static Handlers::value_type handlerOf(const RepositoryActionHandler<P, R, D> &handler)
    {
        return {std::type_index(typeid(TaskClass)), handler.erased()};
    }

    // The miner's cached client, made and cached on first use.
    HttpClient cachedClient(const Miner &miner) const;
    // What the base client is made of: "http://" and the device's numeric address, and its
    // update-connection, send and receive time-outs; vendors change what they need.
    static HttpClient::Options baseClientOptions(const Miner &miner);

private:
    QStringList taskLogTags(const MinersTask &task) const;

    Handlers _handlers;
    std::optional<LockedReading> _lockedReading;
};
