/*
 * Builds the service configurator and the app screen as children of the window and stretches the
 * screen over it on each resize. The root navigator and the selected device live in function-level
 * statics, so they are shared by the whole process. The window must outlive the wait on shutDown,
 * which works through its configurator.
 */
#include "screens/common/rigdeck_app.h"

#include "app_infrastructure/service_configurator.h"
#include "app_infrastructure/theme_helper.h"
#include "app_services/update_checking_service/update_checking_service.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_screen/app_screen.h"

namespace {
QPointer<AppNavigator> &savedNavigator()
{
    // A QPointer turns null when the navigator is destroyed, so rootNavigator never returns a
    // dangling pointer.
    static QPointer<AppNavigator> navigator;
    return navigator;
}
} // namespace

RigdeckApp::RigdeckApp(const std::function<void()> &onServicesConfigured, const SetupFactory &setupFactory,
                       QWidget *parent)
    : QWidget(parent)
{
    // The guarded pointer makes this do nothing if it is called after the window is gone.
    const GuiServicesSetup::ThemeApplier applyTheme = [self = QPointer<RigdeckApp>(this)](UiThemePtr theme) {
        if (self)
            ThemeHelper::setTheme(self, std::move(theme));
    };
    std::shared_ptr<ServicesSetup> setup =
        setupFactory ? setupFactory(applyTheme) : std::make_shared<GuiServicesSetup>(applyTheme);
    _configurator = new ServiceConfigurator(std::move(setup), onServicesConfigured, this);
    _screen = new AppScreen(this);
    // A newer version found by the check is offered in the update dialog.
    UpdateCheckingService::setShowUpdateDialog([](const VersionDescriptionDto &version) {
        AppDialogs::current().showUpdateDialog(nullptr, version);
    });
}

RigdeckApp::~RigdeckApp()
{
    // The callback is set through a static function, so it is emptied here rather than left to
    // outlast the window.
    UpdateCheckingService::setShowUpdateDialog({});
}

QCoro::Task<void> RigdeckApp::shutDown()
{
    co_await _configurator->stop();
}

void RigdeckApp::saveNavigatorState(AppNavigator *navigator)
{
    savedNavigator() = navigator;
}

AppNavigator *RigdeckApp::rootNavigator()
{
    return savedNavigator();
}

StreamSubject<std::shared_ptr<MinerController>> &RigdeckApp::selectedDevice()
{
    static StreamSubject<std::shared_ptr<MinerController>> subject{nullptr};
    return subject;
}

void RigdeckApp::resizeEvent(QResizeEvent *)
{
    _screen->setGeometry(rect());
}
