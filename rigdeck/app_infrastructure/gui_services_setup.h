#pragma once

#include "infrastructure/services_setup.h"
#include "theme/ui_theme.h"

#include <functional>

// The window application's own services around the engine. The set-up applies the stored
// theme after the first frame, reads the dialog state and starts the ticker, the network
// groups and presets, the update check and analytics; the disposal stops analytics, the dialog
// state, the update check and the ticker, then writes every pending data-file save.
class GuiServicesSetup : public ServicesSetup {
public:
    using ThemeApplier = std::function<void(UiThemePtr)>;

    explicit GuiServicesSetup(ThemeApplier applyTheme) : _applyTheme(std::move(applyTheme)) { }

    QCoro::Task<void> setup() override;
    QCoro::Task<void> dispose() override;

private:
    ThemeApplier _applyTheme;
};
