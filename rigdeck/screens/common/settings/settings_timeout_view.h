#pragma once

#include "screens/common/controllers/settings_network_timeouts_controller.h"
#include "support/ui_themed_widget.h"

#include <memory>

class QVBoxLayout;

// Where the time-outs editor is shown: the settings dialog's tab (always on, the application's
// own inputs may follow below) or a network group's tab with the switch of its override.
enum class SettingsTimeoutViewMode { settings, range };

// The five time-out inputs in three rows under a notice (settings) or the override's switch
// (range), shown while the override is on; switching it off keeps the texts.
class SettingsTimeoutView : public UiThemedWidget {
    Q_OBJECT

public:
    // `extra`, settings mode only: the application's further inputs below the time-outs.
    SettingsTimeoutView(SettingsNetworkTimeoutsController &controller, SettingsTimeoutViewMode mode,
                        QWidget *extra = nullptr, QWidget *parent = nullptr);
    ~SettingsTimeoutView() override;

protected:
    void themeChanged() override;

private:
    void build();

    SettingsNetworkTimeoutsController &_controller;
    SettingsTimeoutViewMode _mode;
    // Held apart until it is placed below the inputs, so that Tab reaches it after them.
    std::unique_ptr<QWidget> _extra;
    QWidget *_inputs = nullptr;
    QVBoxLayout *_column;
    Subscription _enabled;
};
