#pragma once

#include "models/tasks/types/device_metrics.h"
#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <tuple>

class AppLineChartBase;
class DeviceInfoReads;
class UiButton;
class UiMenuButton;

// The device panel's charts of a device that reports its metrics history: hash rate with power and chip temperature with
// fan duty over the chosen period, in the device's own time. Empty until the first read
// arrives; a new read moves the lines, and a chart is made anew only when its series change.
class DeviceInfoDialogChart : public UiThemedWidget {
    Q_OBJECT

public:
    explicit DeviceInfoDialogChart(DeviceInfoReads &reads, QWidget *parent = nullptr);

    AppLineChartBase *hashrateChart() const { return _hashrate; }
    AppLineChartBase *temperatureChart() const { return _temperature; }
    UiMenuButton *periodButton() const { return _period; }
    QString periodText() const;

protected:
    void themeChanged() override;

private:
    void refresh();

    DeviceInfoReads &_reads;
    QWidget *_title;
    UiMenuButton *_period;
    UiButton *_periodLabel = nullptr;
    QWidget *_hashrateBox;
    QWidget *_temperatureBox;
    AppLineChartBase *_hashrate = nullptr;
    AppLineChartBase *_temperature = nullptr;
    // What a chart was made with: its second series, the period and the device's zone; a
    // change of any makes it anew.
    using Shape = std::tuple<bool, int, QString>;
    std::optional<Shape> _hashrateShape;
    std::optional<Shape> _temperatureShape;
    Subscription _metrics;
    Subscription _hours;
};
