#pragma once

#include "screens/common/controllers/settings_advanced_controller.h"
#include "screens/common/controllers/settings_miners_service_controller.h"
#include "support/ui_themed_widget.h"

class QVBoxLayout;

// The engine's tuning below the time-outs: the miner detection row (the rediscovery cycle and
// the refresh period) when a miners-service editor is given, then, under a warning, the
// number of workers, a task's devices at a time and the time-out of one piece of work.
class SettingsAdvancedView : public UiThemedWidget {
    Q_OBJECT

public:
    SettingsAdvancedView(SettingsAdvancedController &controller,
                         SettingsMinersServiceController *minersService = nullptr, QWidget *parent = nullptr);

protected:
    void themeChanged() override;

private:
    void build();

    SettingsAdvancedController &_controller;
    SettingsMinersServiceController *_minersService;
    QVBoxLayout *_column = nullptr;
};
