#pragma once

#include "models/tasks/base/miners_task.h"
#include "screens/miners_list_screen/dialogs/common/firmware_archive_choice.h"

class InstallFirmwareTask;

// The installation of the maker's firmware on the chosen stock Antminer devices: the archive
// choice, the number of devices handled at once and the SSH port, started from the last
// values stored. It notifies whenever the choice or an input's message changes.
class InstallFirmwareDialogController : public AppChangeNotifier {
    Q_OBJECT

public:
    // How the selection meets the installation: its stock Antminer devices, and the devices it
    // cannot serve (other vendors, stock firmware dated on or after the limit).
    struct Selection {
        int stock = 0;
        int notSupported = 0;
    };
    static Selection countSelection(const MinersTask::Miners &miners);

    explicit InstallFirmwareDialogController(MinersTask::Miners miners, QObject *parent = nullptr);

    FirmwareArchiveChoice &choice() const { return *_choice; }
    UiInputController &threads() const { return *_threads; }
    UiInputController &port() const { return *_port; }

    bool hasError() const;
    void validate();
    // Validates first; none while in error. The devices that can take an installation.
    std::shared_ptr<InstallFirmwareTask> createTask();
    // Stores the folder, name, version, threads and port for the next opening.
    void saveDialogDefaults() const;

private:
    MinersTask::Miners _miners;
    FirmwareArchiveChoice *_choice;
    UiInputController *_threads;
    UiInputController *_port;
};
