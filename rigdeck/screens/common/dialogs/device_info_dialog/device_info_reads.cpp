/*
 * Runs two kinds of repeated device reads and publishes their results as streams. Timer ticks and
 * direct calls both go through readPresets() and readMetrics(), which return when their slot is
 * taken; start() fills the slot, waits in a coroutine and empties it when the result arrives. Each
 * start takes a new generation number, by which a late result of a replaced read is recognised.
 */
#include "screens/common/dialogs/device_info_dialog/device_info_reads.h"

#include "app_services/timer_service/timer_service.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/get_metrics_task.h"
#include "models/tasks/implementations/get_presets_task.h"

#include <QPointer>

DeviceInfoReads::DeviceInfoReads(std::shared_ptr<Miner> miner, bool withMetrics)
    : _miner(std::move(miner)), _withMetrics(withMetrics)
{
    const bool presets = _miner->isTaskSupported<GetPresetsTask>();
    if (TimerService *timer = TimerService::instance()) {
        if (presets)
            _handlers.emplace_back(timer->addHandler([this] { readPresets(); }, presetsPeriod),
                                   presetsPeriod);
        if (_withMetrics)
            _handlers.emplace_back(timer->addHandler([this] { readMetrics(); }, metricsPeriod),
                                   metricsPeriod);
    }
    if (presets)
        readPresets();
    if (_withMetrics)
        readMetrics();
}

DeviceInfoReads::~DeviceInfoReads()
{
    if (TimerService *timer = TimerService::instance())
        for (const auto &[handle, period] : _handlers)
            timer->removeHandler(handle, period);
    _presets.close();
    _metrics.close();
    for (auto *read : {&_presetsRead, &_metricsRead})
        if (*read)
            (*read)->result.abort();
}

void DeviceInfoReads::readPresets()
{
    if (_presetsRead)
        return;
    start(_presetsRead, std::make_shared<GetPresetsTask>(_miner), [this](std::any value) {
        if (auto *presets = std::any_cast<std::optional<device_info::Presets>>(&value); presets && *presets)
            _presets.add(**presets);
    });
}

void DeviceInfoReads::readMetrics()
{
    if (_metricsRead)
        return;
    const device_info::Period period = device_info::periodOf(_hours.value());
    start(_metricsRead,
          std::make_shared<GetMetricsTask>(std::chrono::hours(period.hours), period.step, _miner),
          [this](std::any value) {
              if (auto *metrics = std::any_cast<std::optional<DeviceMetrics>>(&value); metrics && *metrics)
                  _metrics.add(*metrics);
          });
}

void DeviceInfoReads::selectPeriod(int hours)
{
    // The hours go out first, as readMetrics() takes the period from them. The slot must be
    // emptied too, or readMetrics() would take the aborted read for a running one and return.
    _hours.add(hours);
    if (_metricsRead) {
        _metricsRead->result.abort();
        _metricsRead.reset();
    }
    readMetrics();
}

void DeviceInfoReads::start(std::optional<Read> &slot, std::shared_ptr<MinersTask> task,
                            std::function<void(std::any)> publish)
{
    // Both kinds share the counter. If a metrics read has number 2 and a new period starts number
    // 3, the slot holds 3 when read 2 ends, so its value is dropped.
    const int generation = ++_generation;
    try {
        slot = Read{task, _miner->runMinerTask(*task, 0), generation};
    } catch (...) {
        return; // no handler for it: nothing to show
    }
    // Everything is passed as a parameter, which the coroutine keeps in its frame; captures would
    // die with this temporary lambda. The copied read also keeps the task alive after the slot is
    // emptied.
    [](QPointer<DeviceInfoReads> self, std::optional<Read> *slot, Read read,
       std::function<void(std::any)> publish) -> QCoro::Task<void> {
        std::optional<std::any> value;
        try {
            value = co_await read.result;
        } catch (...) { }
        // A read that was replaced or outlived the panel is dropped.
        if (!self || !*slot || (*slot)->generation != read.generation)
            co_return;
        // Emptied before publishing, so a listener may start the next read at once; a failed read
        // frees the slot too.
        slot->reset();
        if (value)
            publish(std::move(*value));
    }(this, &slot, *slot, std::move(publish));
}
