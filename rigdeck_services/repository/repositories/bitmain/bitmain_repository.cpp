/*
 * Binds the task types of a stock Antminer to pairs of functions: a receiver that does the device
 * or plugin work and an applier that writes its outcome into the Miner. The repository adds two
 * steps of its own around that table. runMinerTask can turn an install down before it reaches the
 * table, and getDeviceBaseApiRequest replaces the generic payload with one made for the device.
 * The payload type named in a handler therefore has to agree with what the preparation puts into
 * the std::any.
 */
#include "repository/repositories/bitmain/bitmain_repository.h"

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/find_miner_task.h"
#include "models/tasks/implementations/install_firmware_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/restore_cvitek_firmware_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_firmware_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/repositories/bitmain/bitmain_appliers.h"
#include "repository/repositories/bitmain/bitmain_receivers.h"
#include "repository/repositories/bitmain/bitmain_request_preparation.h"
#include "repository/repositories/cgminer/cgminer_repository.h"

#include <typeinfo>

namespace {

using namespace bitmain_receivers;
using namespace bitmain_appliers;

using PluginHandler = RepositoryActionHandler<InstallFirmwareTaskParam, void, ResultEvent>;

// Shared by the install, the simulated install and the CVITEK restoration. The generic first
// parameter accepts the requests of both payload types, and the ResultEvent is dropped because
// installFirmwareApplier works from the miner alone.
const auto installApplier = [](const auto &, ResultEvent, Miner &miner) { installFirmwareApplier(miner); };

// A result that has failed already, for a refusal that needs no worker.
IsolateResult<std::any> failedResult(AppException error)
{
    // The state is failed before a result is built on it, so the caller receives a result that is
    // already finished. The exception is stored as an AppException, which keeps its message key
    // and parameters for whoever rethrows it.
    auto state = std::make_shared<IsolateResult<std::any>::State>();
    state->fail(std::make_exception_ptr(std::move(error)));
    return IsolateResult<std::any>(state);
}

// Firmware that is unknown, or known without a creation date, does not count as too new, so the
// install goes ahead. The comparison is strict: a date equal to the limit passes, and the next
// later one is refused.
bool isStockFirmwareTooNew(const Miner &miner)
{
    return miner.firmware && miner.firmware->created &&
           *miner.firmware->created > InstallFirmwareTaskParam::minStockVersion();
}

} // namespace

// In each handler the template arguments are the payload type, what the applier returns and what
// the receiver returns; with void as the last one, the applier takes only the request and the
// miner. Pool changes, stock updates and restorations get their payload from
// bitmain_request_preparation, so a new type here needs the same type there. The installs, the
// restoration and the unlock itself are marked availableWhenLocked; a new task that must run
// without a session needs that mark too.
BitmainRepository::BitmainRepository()
    : Repository(
          {
              handlerOf<ChangePoolsTask>(
                  RepositoryActionHandler<AntminerConfDto, MinerRestartResult, MinerRestartResponse>{
                      .dataReceiver = changePoolsReceiver,
                      .dataApplier =
                          [](const auto &request, MinerRestartResponse response, Miner &miner) {
                              // The applier needs the configuration that was sent as well as the
                              // reply, so request.data is passed along with the response.
                              return changePoolsApplier(request.data, response, miner);
                          },
                  }),
              handlerOf<FindMinerTask>(RepositoryActionHandler<IsEnabledParam, void, void>{
                  .dataReceiver = findMinerReceiver,
                  .dataApplier = [](const auto &request, Miner &miner) { miner.findMiner = request.data.on; },
              }),
              handlerOf<InstallFirmwareTask>(PluginHandler{
                  .dataReceiver = installFirmwareReceiver,
                  .dataApplier = installApplier,
                  .availableWhenLocked = true,
              }),
              handlerOf<InstallFirmwareMockTask>(PluginHandler{
                  .dataReceiver = installFirmwareMockReceiver,
                  .dataApplier = installApplier,
                  .availableWhenLocked = true,
              }),
              handlerOf<UpdateFirmwareTask>(
                  RepositoryActionHandler<UpdateFirmwareParam, MinerRestartResult, void>{
                      .dataReceiver = updateStockFirmwareReceiver,
                      .dataApplier = [](const auto &,
                                        Miner &miner) { return updateStockFirmwareApplier(miner); },
                  }),
              handlerOf<RestoreCvitekFirmwareTask>(
                  RepositoryActionHandler<RestoreCvitekFirmwareParam, void, ResultEvent>{
                      .dataReceiver = restoreCvitekFirmwareReceiver,
                      .dataApplier = installApplier,
                      .availableWhenLocked = true,
                  }),
              handlerOf<UnlockTask>(RepositoryActionHandler<std::any, void, ApiSessionPtr>{
                  .dataReceiver = unlockReceiver,
                  .dataApplier = [](const auto &, ApiSessionPtr session,
                                    Miner &miner) { unlockApplier(session, miner); },
                  .availableWhenLocked = true,
              }),
              handlerOf<RebootTask>(RepositoryActionHandler<std::any, void, void>{
                  .dataReceiver = rebootReceiver,
                  .dataApplier = emptyApplier,
              }),
              handlerOf<RefreshStatisticsTask>(RepositoryActionHandler<std::any, void, BitmainDiscoverResult>{
                  .dataReceiver = discoverReceiver,
                  .dataApplier = [](const auto &, BitmainDiscoverResult result,
                                    Miner &miner) { discoverApplier(result, miner); },
              }),
              handlerOf<UpdateStatisticsTask>(
                  RepositoryActionHandler<std::any, void, BitmainUpdateStatisticsResult>{
                      .dataReceiver = updateStatsReceiver,
                      .dataApplier = [](const auto &, BitmainUpdateStatisticsResult result,
                                        Miner &miner) { updateStatsApplier(result, miner); },
                  }),
          },
          {.reader = stockCgMinerRepository()})
{ }

// The family's own tag goes in front of those the base class gives, so the order of the list runs
// from the specific to the general.
QStringList BitmainRepository::repositoryLogTags() const
{
    return QStringList{QStringLiteral("Antminer")} + Repository::repositoryLogTags();
}

// The miner is dereferenced for an install, so the pointer must not be null. A refusal comes back
// as a failed result and not as an exception thrown from this call, so callers handle it like a
// failure of the work itself.
IsolateResult<std::any> BitmainRepository::runMinerTask(MinersTask &task, const std::shared_ptr<Miner> &miner,
                                                        int iteration) const
{
    // typeid compares the exact dynamic type, so InstallFirmwareMockTask is not held to the date
    // limit, and a class derived from InstallFirmwareTask would not be either. The message carries
    // the same limit the check compares with, written down to the millisecond.
    if (typeid(task) == typeid(InstallFirmwareTask) && isStockFirmwareTooNew(*miner))
        return failedResult(
            AppException(QStringLiteral("miners_list.dialogs.install_firmware.reject_firmware_message"),
                         {.messageParams = QStringList{InstallFirmwareTaskParam::minStockVersion().toString(
                              QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))}}));
    return Repository::runMinerTask(task, miner, iteration);
}

// The base request is made first because the preparation reads its iteration and otherwise hands
// it on, changing only the payload and, for a firmware update, the time-outs. An AppException
// thrown by the preparation passes through to the caller of this method.
DeviceApiRequest<std::any> BitmainRepository::getDeviceBaseApiRequest(const MinersTask &task,
                                                                      const Miner &miner, int iteration) const
{
    return bitmain_request_preparation::prepare(task, miner,
                                                Repository::getDeviceBaseApiRequest(task, miner, iteration));
}

// A function-local static is built at the first call, with concurrent first calls waiting for it.
// As the constructor calls stockCgMinerRepository(), this also avoids depending on the
// initialization order of globals in different source files.
const Repository &bitmainRepository()
{
    static const BitmainRepository repository;
    return repository;
}
