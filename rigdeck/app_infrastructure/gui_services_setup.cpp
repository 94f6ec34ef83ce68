/*
 * Starts the window application's services and later shuts them down around the engine. The starts
 * run in one pass without waiting, while the theme is left to a queued callback. Disposal ends by
 * awaiting the storage flush.
 */
#include "app_infrastructure/gui_services_setup.h"

#include "app_dto/appearance_theme_enum.h"
#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_services/analytics_service/analytics_service.h"
#include "app_services/timer_service/timer_service.h"
#include "app_services/update_checking_service/update_checking_service.h"
#include "services/farms_service/farms_service.h"
#include "services/presets_service/presets_service.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/storage_service.h"

#include <QTimer>

QCoro::Task<void> GuiServicesSetup::setup()
{
    // A zero delay runs this once control returns to the event loop; the copied applier keeps it
    // independent of this object's lifetime.
    QTimer::singleShot(0, [applyTheme = _applyTheme] {
        if (const auto settings = SettingsService::instance(); settings && applyTheme)
            applyTheme(appearance_theme::themeOfSettings(settings->settings()));
    });
    UiDialogConstants::setCurrent(UiDialogConstants::readStored());
    TimerService::initialize();
    FarmsService::initialize();
    PresetsService::initialize();
    UpdateCheckingService::initialize();
    // No analytics platform library exists for this desktop: the service posts by itself.
    AnalyticsService::initialize();
    co_return;
}

QCoro::Task<void> GuiServicesSetup::dispose()
{
    AnalyticsService::dispose();
    if (auto *constants = UiDialogConstants::current())
        constants->dispose();
    UiDialogConstants::setCurrent(nullptr);
    UpdateCheckingService::dispose();
    TimerService::dispose();
    // Last, so that it also covers saves the disposals above leave pending.
    co_await StorageService::flush();
}
