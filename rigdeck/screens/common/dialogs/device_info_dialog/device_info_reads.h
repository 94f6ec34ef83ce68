#pragma once

#include "models/tasks/types/device_metrics.h"
#include "runtime/isolate/isolate_result.h"
#include "screens/common/dialogs/device_info_dialog/device_info_texts.h"
#include "util/streams/stream_subject.h"

#include <QObject>
#include <any>
#include <memory>
#include <optional>

class Miner;
class MinersTask;

// The device panel's own reads of one device, run on the device outside the task queue: its
// autotune presets every minute and its metrics every 15 seconds for the chosen period. At
// most one read of each kind runs: a tick while one runs starts none, a new period aborts the
// metrics read in flight, and going away aborts both. A failed read keeps what was shown.
class DeviceInfoReads : public QObject {
    Q_OBJECT

public:
    static constexpr int presetsPeriod = 60;
    static constexpr int metricsPeriod = 15;

    // Registers with the timer service, when there is one, and reads both at once (the
    // presets only from a device whose repository reads them).
    DeviceInfoReads(std::shared_ptr<Miner> miner, bool withMetrics);
    ~DeviceInfoReads() override;

    const StreamSubject<device_info::Presets> &presets() const { return _presets; }
    const StreamSubject<std::optional<DeviceMetrics>> &metrics() const { return _metrics; }
    const StreamSubject<int> &hours() const { return _hours; }

    void readPresets();
    void readMetrics();
    // Publishes the period and reads it at once, also when it is the period shown.
    void selectPeriod(int hours);

    bool isReadingPresets() const { return _presetsRead.has_value(); }
    bool isReadingMetrics() const { return _metricsRead.has_value(); }

private:
    struct Read {
        std::shared_ptr<MinersTask> task;
        IsolateResult<std::any> result;
        int generation;
    };
    // Runs `task` on the device; `publish` gets its value unless the read was replaced.
    void start(std::optional<Read> &slot, std::shared_ptr<MinersTask> task,
               std::function<void(std::any)> publish);

    std::shared_ptr<Miner> _miner;
    bool _withMetrics;
    StreamSubject<device_info::Presets> _presets{device_info::Presets{}};
    StreamSubject<std::optional<DeviceMetrics>> _metrics{std::nullopt};
    StreamSubject<int> _hours{24};
    std::optional<Read> _presetsRead;
    std::optional<Read> _metricsRead;
    int _generation = 0;
    std::vector<std::pair<int, int>> _handlers; // handle, period
};
