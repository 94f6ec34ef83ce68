#pragma once

#include "models/tasks/base/miners_task.h"
#include "screens/miners_list_screen/dialogs/common/firmware_archive_choice.h"

class MultiTask;
class NetworkGroupController;

// The firmware update of the chosen devices whose family takes an archive from a folder, by
// name and version, and of those that take one stock ".bmu" file, at once, with the number of devices
// handled at once. Only the parts of the kinds present count. It notifies whenever the
// choice, the stock file or an input's message changes.
class UpdateFirmwareDialogController : public AppChangeNotifier {
    Q_OBJECT

public:
    UpdateFirmwareDialogController(std::shared_ptr<NetworkGroupController> group, MinersTask::Miners miners,
                                   QObject *parent = nullptr);

    // The devices of either kind.
    static bool isServed(const Miner &miner);

    bool hasStockDevices() const { return _hasStock; }
    bool hasNamedArchiveDevices() const { return _hasNamedArchive; }
    FirmwareArchiveChoice &choice() const { return *_choice; }
    UiInputController &threads() const { return *_threads; }
    const std::optional<QString> &stockFile() const { return _stockFile; }
    // Why the last file offered was refused; none once one is taken.
    const std::optional<QString> &stockFileError() const { return _stockFileError; }

    bool hasError() const;
    void validate();
    // With a path (a drop) that file; without one, the file picker's answer (opening in the
    // folder of the last file stored); a cancelled picker keeps the file. Only an existing,
    // non-empty regular ".bmu" file is taken.
    void pickFilePath(std::optional<QString> path = std::nullopt);
    // Validates first; none while in error. The update of the devices of either kind, then a
    // reboot or restart of each device whose update asks for one.
    std::shared_ptr<MultiTask> createTask();
    // Stores the folder, file, name, version and threads for the next opening.
    void saveDialogDefaults() const;

private:
    std::shared_ptr<NetworkGroupController> _group;
    MinersTask::Miners _miners;
    bool _hasStock = false;
    bool _hasNamedArchive = false;
    FirmwareArchiveChoice *_choice;
    UiInputController *_threads;
    std::optional<QString> _stockFile;
    std::optional<QString> _stockFileError;
};
