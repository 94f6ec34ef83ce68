/*
 * Answers the device list's requests with the application's process-wide objects, looked up at
 * each call instead of being held here. A failed browser launch is raised to the caller, while a
 * missing analytics service or app screen makes the call do nothing.
 */
#include "screens/miners_list_screen/app_miners_list_environment.h"

#include "app_services/analytics_service/analytics_service.h"
#include "exceptions/app_exception.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_screen/app_screen.h"
#include "screens/common/app_screen/app_screen_end_drawer.h"
#include "screens/common/rigdeck_app.h"
#include "screens/miners_list_screen/controllers/frame_scheduler.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"

#include <QDesktopServices>

FrameScheduler &AppMinersListEnvironment::frames()
{
    return FrameScheduler::system();
}

std::shared_ptr<AppClock> AppMinersListEnvironment::clock() const
{
    return AppClock::system();
}

QDateTime AppMinersListEnvironment::now() const
{
    return QDateTime::currentDateTime();
}

void AppMinersListEnvironment::openUrl(const QUrl &url)
{
    if (!QDesktopServices::openUrl(url))
        throw AppException(QStringLiteral("Could not open the browser"));
}

void AppMinersListEnvironment::reportEvent(const QString &name, Json parameters)
{
    // Without a service the event is dropped, so callers need not check for one.
    if (AnalyticsService *analytics = AnalyticsService::instance())
        analytics->reportEvent(AnalyticsEvent(name, std::move(parameters)));
}

void AppMinersListEnvironment::openDevicePanel()
{
    // The drawer belongs to the screen around the navigator, so the search climbs the parents from
    // the navigator itself and stops at the nearest `AppScreen`.
    for (QWidget *widget = RigdeckApp::rootNavigator(); widget; widget = widget->parentWidget()) {
        if (auto *screen = qobject_cast<AppScreen *>(widget)) {
            screen->endDrawer()->open();
            return;
        }
    }
}

MinersListDialogs &AppMinersListEnvironment::dialogs()
{
    return MinersListDialogs::current();
}
