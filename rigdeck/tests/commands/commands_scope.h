#pragma once

// What the tests of the list's commands share: device records that answer nothing (simulated
// ones where a task may run), and list dialogs whose task dialogs hand back what the test
// scripted while they record what was asked of them.

#include "../miners_list/miners_list_scope.h"
#include "models/miner/miner.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "services/miner_factory/miner_factory.h"
#include "services/miners_service/miners_service.h"
#include "services/miners_task_service/miners_task_service.h"

namespace testing_support {

// A record of `vendor` at `address` in a group of its own.
inline std::shared_ptr<Miner> deviceOf(const std::shared_ptr<SettingsService> &settings,
                                       FirmwareVendorEnum vendor, const char *address,
                                       std::optional<QString> platform = std::nullopt)
{
    auto miner =
        MinerFactory(settings).make(Farm(QStringLiteral("records"), {}),
                                    DeviceIpAddress::fromAddress(QString::fromLatin1(address)), 0, vendor);
    miner->platform = std::move(platform);
    return miner;
}

inline QStringList addressesOf(const MinersTask::Miners &miners)
{
    QStringList addresses;
    for (const auto &miner : miners)
        addresses.append(miner->ip().toString());
    return addresses;
}

// Scans the list's whole group anew, as its rescan does; true once that scan succeeded and the
// rows hold the new records of all `devices`.
inline bool rescanned(MinersListScope &scope, MinerListController &list, qsizetype devices)
{
    list.refreshMinerList();
    const auto scan = list.minersService().currentTask();
    return scan && scope.stepUntil(
                       [&] {
                           const MinersMap &records = list.minersService().miners();
                           return scan->status() == TaskState::success && records.size() == devices &&
                                  std::all_of(records.begin(), records.end(), [&](const auto &record) {
                                      const auto row = list.row(record->ip());
                                      return row && row->miner() == record;
                                  });
                       },
                       std::chrono::seconds(60));
}

// The parameter dialogs answer with `answer` (none: cancelled) and note which one was asked,
// for which devices.
class ScriptedTaskDialogs : public ScriptedListDialogs {
public:
    QCoro::Task<std::shared_ptr<Task>> showEditPoolsDialog(QWidget *, std::shared_ptr<NetworkGroupController>,
                                                           MinersTask::Miners miners) override
    {
        co_return asked("pools", std::move(miners));
    }
    QCoro::Task<std::shared_ptr<Task>> showInstallFirmwareDialog(QWidget *,
                                                                 MinersTask::Miners miners) override
    {
        co_return asked("install", std::move(miners));
    }
    QCoro::Task<std::shared_ptr<Task>> showUpdateFirmwareDialog(QWidget *,
                                                                std::shared_ptr<NetworkGroupController>,
                                                                MinersTask::Miners miners) override
    {
        co_return asked("update", std::move(miners));
    }
    QCoro::Task<std::shared_ptr<Task>> showExportDiagnosticReportDialog(QWidget *,
                                                                        MinersTask::Miners miners) override
    {
        co_return asked("report", std::move(miners));
    }
    QCoro::Task<std::shared_ptr<Task>> showEditApiKeyDialog(QWidget *, MinersTask::Miners miners) override
    {
        co_return asked("api key", std::move(miners));
    }
    QCoro::Task<CreatedTask> showChangePasswordDialog(QWidget *, std::shared_ptr<NetworkGroupController>,
                                                      MinersTask::Miners miners) override
    {
        co_return CreatedTask{.task = asked("password", std::move(miners)), .onFinished = onFinished};
    }
    QCoro::Task<std::shared_ptr<Task>> showUnlockDialog(QWidget *, std::shared_ptr<NetworkGroupController>,
                                                        MinersTask::Miners miners) override
    {
        co_return asked("unlock", std::move(miners));
    }

    std::shared_ptr<Task> answer;
    std::function<void(const Task &)> onFinished;
    QString dialog;
    MinersTask::Miners dialogMiners;

private:
    std::shared_ptr<Task> asked(const char *name, MinersTask::Miners miners)
    {
        dialog = QString::fromLatin1(name);
        dialogMiners = std::move(miners);
        return answer;
    }
};

} // namespace testing_support
