/*
 * Ties each supported task to a receiver, which talks to the device, and an applier, which gets
 * the receiver's result together with the miner. For a task, getDeviceBaseApiRequest first builds
 * the request and its payload, and createClient supplies the HTTP client rooted at the device's
 * API path. The receiver's result type must match what its applier takes, which the handler's
 * template arguments enforce. The table is filled once in the constructor, and kelvoRepository()
 * hands out the single instance.
 */
#include "repository/repositories/kelvo/kelvo_repository.h"

#include "models/miner/miner.h"
#include "models/tasks/implementations/add_api_key_task.h"
#include "models/tasks/implementations/change_password_task.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/clone_settings_task.h"
#include "models/tasks/implementations/configure_network_task.h"
#include "models/tasks/implementations/export_diagnostic_report_task.h"
#include "models/tasks/implementations/find_miner_task.h"
#include "models/tasks/implementations/get_metrics_task.h"
#include "models/tasks/implementations/get_presets_task.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/remove_api_key_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/implementations/reset_autotune_profiles_task.h"
#include "models/tasks/implementations/reset_firmware_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "models/tasks/implementations/start_task.h"
#include "models/tasks/implementations/stop_task.h"
#include "models/tasks/implementations/switch_pool_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_firmware_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "repository/base/password_logins.h"
#include "repository/base/shared_handlers.h"
#include "repository/repositories/kelvo/kelvo_appliers.h"
#include "repository/repositories/kelvo/kelvo_receivers.h"
#include "repository/repositories/kelvo/kelvo_request_preparation.h"

namespace {

using namespace kelvo_receivers;
using namespace kelvo_appliers;

// A command without a parameter or result.
using Command = RepositoryActionHandler<std::any, void, void>;
using FirmwareHandler =
    RepositoryActionHandler<UpdateFirmwareParam, MinerRestartResult, KelvoSaveConfigResultDto>;
using CommandResultHandler = RepositoryActionHandler<std::any, MinerRestartResult, KelvoSaveConfigResultDto>;
using SettingsHandler = RepositoryActionHandler<Json, MinerRestartResult, KelvoSaveConfigResultDto>;
using ApiKeyHandler = RepositoryActionHandler<KelvoApiKeyParam, void, void>;

// Makes the applier shared by handlers whose device reply is a KelvoSaveConfigResultDto. P is the
// handler's payload type and appears only in the ignored request parameter, so it cannot be
// deduced and has to be named at each use, the same as in the handler's first template argument.
template <typename P>
auto restartResult()
{
    return [](const DeviceApiRequest<P> &, KelvoSaveConfigResultDto result, Miner &miner) {
        return restartResultApplier(result, miner);
    };
}

// For tasks that end with the device's acknowledgement: the applier is empty, so the miner record
// stays as it was until a later read. availableWhenLocked is left at its default.
Command command(Command::Receiver receiver)
{
    return {.dataReceiver = std::move(receiver), .dataApplier = emptyApplier};
}

} // namespace

// The table of tasks. Only the find and unlock entries set availableWhenLocked; unlocking has to,
// as it is the step that obtains a session. Cloning settings and configuring the network share
// receiver and applier and differ just in the JSON they are given. The mock update has the real
// one's handler type and applier, so only its receiver differs. Metrics and presets are returned
// to the caller and leave the miner untouched. A new entry needs a payload of the type its handler
// names.
KelvoRepository::KelvoRepository()
    : Repository({
          handlerOf<ChangePoolsTask>(
              RepositoryActionHandler<std::vector<KelvoPoolDto>, MinerRestartResult, MinerRestartResponse>{
                  .dataReceiver = changePoolsReceiver,
                  .dataApplier =
                      [](const auto &request, MinerRestartResponse response, Miner &miner) {
                          // The pools are taken from the request, because the response carries
                          // nothing but the two restart flags.
                          return changePoolsApplier(request.data, response, miner);
                      },
              }),
          handlerOf<ResetAutotuneProfilesTask>(command(resetAutotuneProfilesReceiver)),
          handlerOf<ExportDiagnosticReportTask>(
              RepositoryActionHandler<ExportDiagnosticsReportParam, void, void>{
                  .dataReceiver = exportDiagnosticReportReceiver,
                  .dataApplier = emptyApplier,
              }),
          handlerOf<FindMinerTask>(RepositoryActionHandler<IsEnabledParam, void, void>{
              .dataReceiver = findMinerReceiver,
              .dataApplier = [](const auto &request, Miner &miner) { findMinerApplier(request.data, miner); },
              .availableWhenLocked = true,
          }),
          handlerOf<UpdateFirmwareTask>(FirmwareHandler{
              .dataReceiver = updateFirmwareReceiver,
              .dataApplier = restartResult<UpdateFirmwareParam>(),
          }),
          handlerOf<UpdateFirmwareMockTask>(FirmwareHandler{
              .dataReceiver = updateFirmwareMockReceiver,
              .dataApplier = restartResult<UpdateFirmwareParam>(),
          }),
          handlerOf<ResetFirmwareTask>(CommandResultHandler{
              .dataReceiver = resetFirmwareReceiver,
              .dataApplier = restartResult<std::any>(),
          }),
          handlerOf<RemoveFirmwareTask>(CommandResultHandler{
              .dataReceiver = removeFirmwareReceiver,
              .dataApplier = restartResult<std::any>(),
          }),
          handlerOf<StopTask>(command(stopReceiver)),
          handlerOf<StartTask>(command(startReceiver)),
          handlerOf<RestartTask>(command(restartReceiver)),
          handlerOf<RebootTask>(command(rebootReceiver)),
          handlerOf<ChangePasswordTask>(
              RepositoryActionHandler<KelvoChangePasswordParam, void, ApiSessionPtr>{
                  .dataReceiver = changePasswordReceiver,
                  .dataApplier =
                      [](const auto &, ApiSessionPtr session, Miner &miner) {
                          // The session made with the new password goes the same way as one from
                          // unlocking, so later requests need not rely on a login made with the
                          // old password.
                          shared_handlers::sessionApplier(std::move(session), miner);
                      },
              }),
          handlerOf<AddApiKeyTask>(
              ApiKeyHandler{.dataReceiver = addApiKeyReceiver, .dataApplier = emptyApplier}),
          handlerOf<RemoveApiKeyTask>(
              ApiKeyHandler{.dataReceiver = removeApiKeyReceiver, .dataApplier = emptyApplier}),
          handlerOf<CloneSettingsTask>(SettingsHandler{
              .dataReceiver = setSettingsReceiver,
              .dataApplier = restartResult<Json>(),
          }),
          handlerOf<UnlockTask>(RepositoryActionHandler<std::any, void, KelvoLogin>{
              .dataReceiver = unlockReceiver,
              .dataApplier =
                  [](const auto &, KelvoLogin login, Miner &miner) {
                      // Set only when a password gave a token session; after an API key or a
                      // refused login it is empty and no password is recorded.
                      if (login.openedWith)
                          password_logins::opened(miner, *login.openedWith);
                      // Runs for a refused login as well, which hands over a plain session. The
                      // move comes last, once nothing else of `login` is needed.
                      shared_handlers::sessionApplier(std::move(login.session), miner);
                  },
              .availableWhenLocked = true,
          }),
          handlerOf<RefreshStatisticsTask>(RepositoryActionHandler<std::any, void, KelvoDiscoverResult>{
              .dataReceiver = discoverReceiver,
              .dataApplier = [](const auto &, KelvoDiscoverResult result,
                                Miner &miner) { discoverApplier(result, miner); },
          }),
          handlerOf<UpdateStatisticsTask>(
              RepositoryActionHandler<std::any, void, KelvoUpdateStatisticsResult>{
                  .dataReceiver = updateStatsReceiver,
                  .dataApplier = [](const auto &, KelvoUpdateStatisticsResult result,
                                    Miner &miner) { updateStatsApplier(result, miner); },
              }),
          handlerOf<ConfigureNetworkTask>(SettingsHandler{
              .dataReceiver = setSettingsReceiver,
              .dataApplier = restartResult<Json>(),
          }),
          handlerOf<GetMetricsTask>(RepositoryActionHandler<GetMetricsTaskParam, std::optional<DeviceMetrics>,
                                                            std::optional<DeviceMetrics>>{
              .dataReceiver = getMetricsReceiver,
              .dataApplier = [](const auto &, std::optional<DeviceMetrics> metrics,
                                Miner &) { return metrics; },
          }),
          handlerOf<GetPresetsTask>(RepositoryActionHandler<std::any, std::optional<DevicePresetsByName>,
                                                            std::optional<DevicePresetsByName>>{
              .dataReceiver = getPresetsReceiver,
              .dataApplier = [](const auto &, std::optional<DevicePresetsByName> presets,
                                Miner &) { return presets; },
          }),
          handlerOf<SwitchPoolTask>(RepositoryActionHandler<int, void, void>{
              .dataReceiver = switchPoolReceiver, .dataApplier = emptyApplier}),
      })
{ }

QStringList KelvoRepository::repositoryLogTags() const
{
    return {QStringLiteral("Kelvo"), QStringLiteral("repository")};
}

HttpClient KelvoRepository::createClient(const Miner &miner) const
{
    HttpClient::Options options = baseClientOptions(miner);
    // Appended as plain text to the base URL of the shared options, so that URL must not end in a
    // slash, and the paths used by the device API are relative to this prefix. `options` is a
    // local copy, so the change stays with this client.
    options.baseUrl += QStringLiteral("/api/v1");
    return HttpClient(std::move(options));
}

// The general request is built first and then completed for Kelvo, where the task decides the
// payload. That payload has to be of the type the receiver reads: unlockReceiver, for one, finds
// no method unless it is an UnlockSettings. `iteration` matters only to the general part.
DeviceApiRequest<std::any> KelvoRepository::getDeviceBaseApiRequest(const MinersTask &task,
                                                                    const Miner &miner, int iteration) const
{
    return kelvo_request_preparation::prepare(task, miner,
                                              Repository::getDeviceBaseApiRequest(task, miner, iteration));
}

// Created at the first call, not at program start, so it does not depend on the order in which
// other files' globals are initialised. The device family stores the address of this function
// instead of the object, which lets that constant be set up at compile time. The reference stays
// valid until the program ends.
const Repository &kelvoRepository()
{
    static const KelvoRepository repository;
    return repository;
}
