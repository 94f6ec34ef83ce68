#include "screens/miners_list_screen/dialogs/update_firmware_dialog/update_firmware_dialog_controller.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "models/miner/miner.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "models/tasks/implementations/update_firmware_task.h"
#include "repository/device_families.h"
#include "screens/common/controllers/bulk_task_parts.h"
#include "screens/common/controllers/network_group_controller.h"

#include <QFileInfo>

namespace {

const std::optional<InstallDialogConstants> &stored()
{
    return UiDialogConstants::currentOrDefaults().values().update;
}

bool isStockFirmwareFile(const QFileInfo &file)
{
    return file.isFile() && file.size() > 0 &&
           file.suffix().compare(QLatin1String("bmu"), Qt::CaseInsensitive) == 0;
}

} // namespace

UpdateFirmwareDialogController::UpdateFirmwareDialogController(std::shared_ptr<NetworkGroupController> group,
                                                               MinersTask::Miners miners, QObject *parent)
    : AppChangeNotifier(parent), _group(std::move(group)), _miners(std::move(miners)),
      _choice(new FirmwareArchiveChoice(FirmwareExplorer::Mode::update, stored(), this)),
      _threads(FirmwareArchiveChoice::numberInput(stored() ? stored()->threads : std::nullopt, 3, 5,
                                                  std::nullopt, this))
{
    for (const auto &miner : _miners) {
        const FirmwareUpdateArchive archive = deviceFamily(miner->type()).updateArchive;
        _hasStock = _hasStock || archive == FirmwareUpdateArchive::stock;
        _hasNamedArchive = _hasNamedArchive || archive == FirmwareUpdateArchive::namedArchive;
    }
    connect(_choice, &AppChangeNotifier::changed, this, &AppChangeNotifier::changed);
    connect(_threads, &UiInputController::changed, this, &AppChangeNotifier::changed);
}

bool UpdateFirmwareDialogController::isServed(const Miner &miner)
{
    return deviceFamily(miner.type()).updateArchive != FirmwareUpdateArchive::none;
}

bool UpdateFirmwareDialogController::hasError() const
{
    const bool threadsError = _threads->error().has_value();
    const bool archiveError = _choice->hasError() || threadsError;
    const bool stockError = !_stockFile || _stockFile->isEmpty() || threadsError;
    return (_hasNamedArchive && archiveError) || (_hasStock && stockError);
}

void UpdateFirmwareDialogController::validate()
{
    _choice->validate();
    _threads->validate();
}

void UpdateFirmwareDialogController::pickFilePath(std::optional<QString> path)
{
    if (!path) {
        const auto last = stored() ? stored()->file : std::nullopt;
        const QString folder = last ? QFileInfo(*last).absolutePath() : QString();
        const auto picked = SafeFilePicker::pickFiles(
            i18n::tr(QStringLiteral("miners_list.dialogs.update_firmware.select_file_title")), false,
            !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString(),
            {.allowedExtensions = {QStringLiteral("bmu")}, .type = FilePickerType::custom});
        if (!picked || picked->isEmpty())
            return;
        path = picked->first();
    }
    const QString file = FirmwareArchiveChoice::cleanPath(*path);
    if (isStockFirmwareFile(QFileInfo(file))) {
        _stockFile = file;
        _stockFileError.reset();
    } else {
        _stockFileError = i18n::tr(QStringLiteral("miners_list.dialogs.update_firmware.invalid_stock_file"));
    }
    emit changed();
}

std::shared_ptr<MultiTask> UpdateFirmwareDialogController::createTask()
{
    validate();
    if (hasError())
        return nullptr;
    MinersTask::Miners devices;
    for (const auto &miner : _miners)
        if (isServed(*miner))
            devices.push_back(miner);
    auto update = std::make_shared<UpdateFirmwareTask>(
        _stockFile, _choice->name().text().trimmed(),
        FirmwareArchiveChoice::cleanVersion(_choice->version().text()), _choice->directory(),
        _choice->forcedModel(), minersByAddress(devices), _threads->text().toInt());
    auto restart = std::make_shared<ConditionalRebootRestartTask>(
        _group ? std::optional(_group->model()) : std::nullopt, update->iterations());
    return std::make_shared<MultiTask>(std::vector<std::shared_ptr<Task>>{update, restart}, std::set<int>{1});
}

void UpdateFirmwareDialogController::saveDialogDefaults() const
{
    InstallDialogConstants values = _choice->storedValues();
    values.file = _stockFile;
    values.threads = FirmwareArchiveChoice::storedNumber(*_threads);
    UiDialogConstants::currentOrDefaults().updateWith({.update = values});
}
