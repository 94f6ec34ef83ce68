#pragma once

#include "screens/common/controllers/settings_unlock_controller.h"
#include "support/ui_themed_widget.h"

class QVBoxLayout;

// Where the unlock editor is shown: the settings dialog, a network group's tab, or the unlock
// of chosen devices.
enum class SettingsUnlockViewMode { settings, range, task };

// The unlock methods: a notice, the custom unlock switch (range), the switches for unknown
// devices and the CVITEK restore (settings and range), and one collapsible section per vendor
// (the simulated family has none) with its type, login and password; in task mode the
// unlock's own two switches follow.
class SettingsUnlockView : public UiThemedWidget {
    Q_OBJECT

public:
    SettingsUnlockView(SettingsUnlockController &controller, SettingsUnlockViewMode mode,
                       QWidget *parent = nullptr);

protected:
    void themeChanged() override;

private:
    void build();
    QWidget *vendorSection(SettingsUnlockMethodController &method);

    SettingsUnlockController &_controller;
    SettingsUnlockViewMode _mode;
    QVBoxLayout *_column;
    QWidget *_vendors = nullptr;
    std::vector<Subscription> _subscriptions;
};
