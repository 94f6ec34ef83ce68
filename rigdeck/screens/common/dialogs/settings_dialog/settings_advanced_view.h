#pragma once

#include "screens/common/controllers/settings_advanced_controller.h"
#include "screens/common/controllers/settings_miners_service_controller.h"
#include "screens/common/settings/settings_column.h"

class QVBoxLayout;

// The engine's tuning below the time-outs: the miner detection row (the rediscovery cycle and
// the refresh period) when a miners-service editor is given, then, under a warning, the
// number of workers, a task's devices at a time and the time-out of one piece of work.
class SettingsAdvancedView : public SettingsColumn {
    Q_OBJECT

public:
    SettingsAdvancedView(SettingsAdvancedController &controller,
                         SettingsMinersServiceController *minersService = nullptr, QWidget *parent = nullptr);

protected:
    void build(QVBoxLayout *column) override;

private:
    SettingsAdvancedController &_controller;
    SettingsMinersServiceController *_minersService;
};
