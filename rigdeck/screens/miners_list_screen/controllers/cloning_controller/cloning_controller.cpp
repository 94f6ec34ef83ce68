/*
 * Marks one row as the clone source and reads its device in a coroutine until the settings
 * document is there, then publishes the tree built from it. Each read loop has its own abort
 * signal, which `stopReading` triggers when the source changes or goes away. After a suspension
 * the loop checks that it is still the current one before it uses the controller.
 */
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"

#include "app_infrastructure/clock_wait.h"
#include "models/miner/settings_document.h"
#include "models/tasks/implementations/clone_settings_task.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "repository/device_families.h"
#include "screens/miners_list_screen/controllers/cloning_controller/settings_controller_creation_helper.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"

CloningController::CloningController(std::shared_ptr<AppClock> clock, QObject *parent)
    : AppController<std::shared_ptr<MinerController>>(nullptr, parent), _clock(std::move(clock))
{ }

CloningController::~CloningController()
{
    stopReading();
    _cloningSettings.close();
}

void CloningController::setMinerController(const std::shared_ptr<MinerController> &row)
{
    if (isDisposed() || !row || !deviceFamily(row->miner()->type()).offersTask(typeid(CloneSettingsTask)))
        return;
    // The old row is unmarked before the new one is marked; in the other order, choosing the same
    // row again would leave it unmarked.
    if (const auto &previous = model())
        previous->setCloningSourceState(false);
    row->setCloningSourceState(true);
    updateModel(row);

    stopReading();
    // The earlier signal stays aborted, so the new loop gets a controller of its own.
    _reading = std::make_unique<IsolateAbortController>();
    readSettings(this, row, _reading->signal());
}

void CloningController::resetMinerToClone()
{
    stopReading();
    if (const auto &source = model())
        source->setCloningSourceState(false);
    updateModel(nullptr);
}

void CloningController::setCloningSettings(CloningSettingsItem root)
{
    _cloningSettings.add(std::move(root));
    notifyListeners();
}

void CloningController::stopReading()
{
    if (_reading)
        _reading->abort();
    _reading.reset();
}

QCoro::Task<void> CloningController::readSettings(QPointer<CloningController> self,
                                                  std::shared_ptr<MinerController> row,
                                                  IsolateAbortSignal stop)
{
    // `self` is tested first, since the controller can be destroyed while the coroutine is
    // suspended. The signal also tells two loops for the same row apart, which comparing the model
    // could not.
    const auto isCurrent = [&] { return self && !stop.isAborted() && self->model() == row; };
    // Held by the coroutine itself, so a wait in progress does not depend on the controller's
    // life.
    const std::shared_ptr<AppClock> clock = self->_clock;
    while (true) {
        // The read of a device's statistics brings its settings document along.
        const auto refresh = std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{});
        try {
            co_await row->miner()->runMinerTask(*refresh, 0);
        } catch (...) {
            // An unreachable or slow device is asked again after the pause.
        }
        if (!isCurrent())
            co_return;
        if (row->miner()->settings)
            break;
        // A device that answers at once without settings is not asked again at once.
        auto pause = clockWait(clock, std::chrono::milliseconds(pauseBetweenReads), stop);
        if (!co_await std::move(pause) || !isCurrent())
            co_return;
    }
    CloningSettingsItem root =
        SettingsControllerCreationHelper::createFromSettings(*settingsDocument(*row->miner()));
    // Pools start deselected. The section passes this on to its children, and the root, following
    // its sections, becomes mixed if others are selected. Without pools in the document the root
    // has dropped this section and the loop finds nothing.
    for (const auto &section : root->subControllers()) {
        if (section->paths().first() == QLatin1String("miner.pools")) {
            section->setSelected(false);
            break;
        }
    }
    // Nothing suspends between the last `isCurrent` check and this line, so `self` is still valid.
    self->setCloningSettings(std::move(root));
}

void CloningController::dispose()
{
    // The read is aborted before the stream closes, so a suspended loop cannot publish into it
    // later.
    stopReading();
    _cloningSettings.close();
    AppController<std::shared_ptr<MinerController>>::dispose();
}
