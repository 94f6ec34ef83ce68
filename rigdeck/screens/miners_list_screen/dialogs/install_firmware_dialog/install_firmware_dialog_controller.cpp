/*
 * Turns the inputs of the installation dialog into an installation task for the devices chosen
 * when it opened. The constructor fills the archive choice, the thread count and the port from the
 * stored values and passes their changes on as its own signal. createTask() validates the inputs,
 * drops the devices that do not take the task and packs the rest with the parameters.
 * countSelection() stands apart from that path: it needs no instance and sorts a selection into
 * two counts.
 */
#include "screens/miners_list_screen/dialogs/install_firmware_dialog/install_firmware_dialog_controller.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/install_firmware_task.h"
#include "repository/device_families.h"
#include "screens/common/controllers/bulk_task_parts.h"

InstallFirmwareDialogController::Selection
InstallFirmwareDialogController::countSelection(const MinersTask::Miners &miners)
{
    Selection selection;
    for (const auto &miner : miners) {
        // The two counts overlap: a device whose family lacks the task adds to notSupported alone,
        // while a stock device with firmware dated at the limit or later adds to both. One foreign
        // device, one old stock and one recent stock give stock 2 and notSupported 2. A stock
        // device without a firmware date counts as stock alone.
        if (!deviceFamily(miner->type()).offersTask(typeid(InstallFirmwareTask))) {
            ++selection.notSupported;
            continue;
        }
        ++selection.stock;
        if (miner->firmware && miner->firmware->created &&
            *miner->firmware->created >= InstallFirmwareTaskParam::minStockVersion())
            ++selection.notSupported;
    }
    return selection;
}

InstallFirmwareDialogController::InstallFirmwareDialogController(MinersTask::Miners miners, QObject *parent)
    : AppChangeNotifier(parent), _miners(std::move(miners)),
      _choice(new FirmwareArchiveChoice(FirmwareExplorer::Mode::install,
                                        UiDialogConstants::currentOrDefaults().values().install, this))
{
    const auto &stored = UiDialogConstants::currentOrDefaults().values().install;
    _threads = FirmwareArchiveChoice::numberInput(stored ? stored->threads : std::nullopt, 3, 3, 256, this);
    _port = FirmwareArchiveChoice::numberInput(stored ? stored->port : std::nullopt, 22, 5, 65535, this);
    connect(_choice, &AppChangeNotifier::changed, this, &AppChangeNotifier::changed);
    for (UiInputController *input : {_threads, _port})
        connect(input, &UiInputController::changed, this, &AppChangeNotifier::changed);
}

bool InstallFirmwareDialogController::hasError() const
{
    return _choice->hasError() || _threads->error() || _port->error();
}

void InstallFirmwareDialogController::validate()
{
    _choice->validate();
    _threads->validate();
    _port->validate();
}

std::shared_ptr<InstallFirmwareTask> InstallFirmwareDialogController::createTask()
{
    validate();
    // The parameters below dereference directory() without a check, so this return has to stay
    // ahead of them.
    if (hasError())
        return nullptr;
    // _miners still holds the whole selection, so devices that do not support the task are left
    // out here.
    MinersTask::Miners devices;
    for (const auto &miner : _miners)
        if (miner->supportedTasks().contains(typeid(InstallFirmwareTask)))
            devices.push_back(miner);
    return std::make_shared<InstallFirmwareTask>(
        minersByAddress(devices), _threads->text().toInt(),
        InstallFirmwareTaskParam{.port = _port->text().toInt(),
                                 .fwDir = *_choice->directory(),
                                 .fwName = _choice->name().text().trimmed(),
                                 .fwVersion = FirmwareArchiveChoice::cleanVersion(_choice->version().text()),
                                 .forceModel = _choice->forcedModel()});
}

void InstallFirmwareDialogController::saveDialogDefaults() const
{
    InstallDialogConstants values = _choice->storedValues();
    values.threads = FirmwareArchiveChoice::storedNumber(*_threads);
    values.port = FirmwareArchiveChoice::storedNumber(*_port);
    UiDialogConstants::currentOrDefaults().updateWith({.install = values});
}
