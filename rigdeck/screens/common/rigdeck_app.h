#pragma once

#include "app_infrastructure/gui_services_setup.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AppNavigator;
class AppScreen;
class MinerController;
class ServiceConfigurator;

// The window application proper: it starts the services when it is made and shows the app
// screen as its only home; `shutDown` stops the services before it goes.
class RigdeckApp : public QWidget {
    Q_OBJECT

public:
    using SetupFactory = std::function<std::shared_ptr<ServicesSetup>(GuiServicesSetup::ThemeApplier)>;

    // `setupFactory` makes the window's own services (by default the real ones).
    explicit RigdeckApp(const std::function<void()> &onServicesConfigured,
                        const SetupFactory &setupFactory = {}, QWidget *parent = nullptr);
    ~RigdeckApp() override;

    QCoro::Task<void> shutDown();

    // The content navigator of the app screen, which dialogs and overlays opened from outside
    // a screen use; null before the first app screen is built.
    static void saveNavigatorState(AppNavigator *navigator);
    static AppNavigator *rootNavigator();
    // The device whose details the side panel shows, none for the task history.
    static StreamSubject<std::shared_ptr<MinerController>> &selectedDevice();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ServiceConfigurator *_configurator;
    AppScreen *_screen;
};
