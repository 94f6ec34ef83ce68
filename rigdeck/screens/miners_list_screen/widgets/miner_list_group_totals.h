#pragma once

#include "models/farm/devices_summary.h"
#include "support/ui_themed_widget.h"

#include <QString>

// One figure of a group's totals: the number with exactly two decimals and its unit's text,
// which for a power that sums only some of the devices says how many ("W (2 of 5)").
struct GroupTotalFigure {
    QString number;
    QString unit;
};
// Without a hash rate, 0.00 GH/s.
GroupTotalFigure groupHashrate(const DevicesSummary &summary);
// Without a power (no device reports one), "--" W: an unknown power is never 0 W.
GroupTotalFigure groupPower(const DevicesSummary &summary);
// " (2 of 5)" after a power that sums 2 of the 5 devices counted; empty when it sums them all
// or how many it sums is not known.
QString powerCounted(const DevicesSummary &summary);

// A group's totals on one line: the device, error and offline counts ("3 / 1 / 1", an absent
// count as 0), the hash rate and the power, each text cut with an ellipsis when too long.
class MinerListGroupTotals : public UiThemedWidget {
    Q_OBJECT

public:
    explicit MinerListGroupTotals(DevicesSummary summary, QWidget *parent = nullptr);

    // The three counts as they read.
    QString countsText() const;
    QString hashrateText() const;
    QString powerText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double powerWidth(const QFont &font, double u2) const;

    DevicesSummary _summary;
};
