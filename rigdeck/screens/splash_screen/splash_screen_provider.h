#pragma once

#include "app_infrastructure/app_clock.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/window/splash_screen_hooks.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AppSplashScreen;
class AppWindowFrame;
class WindowManager;

// The root of the window: the window frame around two layers, the application (once the
// warm-up has ended) and above it the splash, which stays until the services are configured
// and its animation has played to its end.
//
// It installs itself as the process-wide splash screen hooks (a restart does not run the
// warm-up again).
class SplashScreenProvider : public QWidget, public SplashScreenHooks {
    Q_OBJECT

public:
    using AppFactory = std::function<RigdeckApp *(const std::function<void()> &onServicesConfigured)>;

    // `warmUp` turns true when the warm-up has ended. `appFactory` builds the application
    // layer (by default the real one).
    SplashScreenProvider(StreamSubject<bool> &warmUp, WindowManager &windowManager,
                         std::shared_ptr<AppClock> clock = AppClock::system(), AppFactory appFactory = {},
                         QWidget *parent = nullptr);
    ~SplashScreenProvider() override;

    // Stops the application's services; the window may close once it completes.
    QCoro::Task<void> shutDown();

    const StreamSubject<bool> &isSplashCompleted() const { return _isSplashCompleted; }
    const StreamSubject<bool> &isServicesConfigured() const { return _isServicesConfigured; }
    RigdeckApp *app() const { return _app; }
    QWidget *splashLayer() const { return _splash; }
    AppWindowFrame *frame() const { return _frame; }

    QCoro::Task<void> restart(WhileStopped whileStopped = {}) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void replaySplash() override;
    void rebuild();
    void newSubtree();

    StreamSubject<bool> &_warmUp;
    std::shared_ptr<AppClock> _clock;
    AppFactory _appFactory;
    StreamSubject<bool> _isSplashCompleted{false};
    StreamSubject<bool> _isServicesConfigured{false};
    std::unique_ptr<QObject> _newYearMusic;
    AppWindowFrame *_frame;
    QPointer<QWidget> _subtree;
    QPointer<RigdeckApp> _app;
    QPointer<QWidget> _splash;
    std::vector<Subscription> _subscriptions;
    bool _restarting = false;
};
