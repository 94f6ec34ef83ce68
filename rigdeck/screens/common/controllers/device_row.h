#pragma once

#include "app_infrastructure/app_controller.h"
#include "models/miner/miner.h"

#include <Qt>
#include <memory>

// A device row as the frame and the side drawer's device panel read it: the device's record,
// followed while the row lives (`modelSubject` closes when the row goes), and the way to the
// device's own web page. The device list's rows implement it.
class DeviceRow : public AppController<std::shared_ptr<Miner>> {
public:
    using AppController::AppController;

    const std::shared_ptr<Miner> &miner() const { return model(); }

    // Alt: sorts the list by model (ascending, unless it is already). Otherwise opens the
    // device's web page; failures go to the caller.
    virtual void openMinerDashboard(Qt::KeyboardModifiers modifiers) = 0;
};
