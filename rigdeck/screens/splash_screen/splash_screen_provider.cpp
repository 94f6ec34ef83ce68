/*
 * Shows the splash above the app in one frame and decides when each exists. Three flags drive it:
 * warm-up done, splash completed and services configured. A change of any of them leads to
 * rebuild, which compares the flags with the widgets at hand and creates or removes what differs.
 * The app starts under the splash once warm-up is done, and the splash goes when the other two
 * flags are both true.
 */
#include "screens/splash_screen/splash_screen_provider.h"

#include "app_infrastructure/seasonal_scenes.h"
#include "app_infrastructure/seasonal_theme.h"
#include "app_infrastructure/startup_trace.h"
#include "screens/common/window/app_window_frame.h"
#include "screens/splash_screen/app_splash_screen.h"

#include <QResizeEvent>
#include <QTimer>

namespace {
// Keeps every child at the full size of its parent.
class LayerStack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Runs only on a resize, so rebuild sets the geometry of a layer it adds later.
        for (QObject *child : children())
            if (auto *layer = qobject_cast<QWidget *>(child))
                layer->setGeometry(QRect(QPoint(), event->size()));
    }
};
} // namespace

SplashScreenProvider::SplashScreenProvider(StreamSubject<bool> &warmUp, WindowManager &windowManager,
                                           std::shared_ptr<AppClock> clock, AppFactory appFactory,
                                           QWidget *parent)
    : QWidget(parent), _warmUp(warmUp), _clock(std::move(clock)), _appFactory(std::move(appFactory)),
      _frame(new AppWindowFrame(UiTheme::dark(1.0), windowManager, warmUp.value(), _clock, {}, this))
{
    install();
    if (SeasonalTheme::activeEgg().value() == UiEggEnum::newYear && SeasonalScenes::newYearMusic())
        _newYearMusic = SeasonalScenes::newYearMusic()();
    newSubtree();
    _subscriptions.push_back(_warmUp.listen([this](bool done) {
        _frame->setWarmUpDone(done);
        rebuild();
    }));
    _subscriptions.push_back(_isSplashCompleted.listen([this](bool) { rebuild(); }));
    _subscriptions.push_back(_isServicesConfigured.listen([this](bool) { rebuild(); }));
    rebuild();
}

SplashScreenProvider::~SplashScreenProvider()
{
    // The listeners capture `this`, so they are dropped before the streams close.
    _subscriptions.clear();
    _isSplashCompleted.close();
    _isServicesConfigured.close();
}

void SplashScreenProvider::replaySplash()
{
    // Makes rebuild want a splash again, while the app keeps running beneath it.
    _isSplashCompleted.add(false);
}

QCoro::Task<void> SplashScreenProvider::shutDown()
{
    if (QPointer<RigdeckApp> app = _app)
        co_await app->shutDown();
}

QCoro::Task<void> SplashScreenProvider::restart(WhileStopped whileStopped)
{
    if (_restarting)
        co_return;
    // While this is set rebuild creates no app, even if warm-up is reported done during the waits
    // below.
    _restarting = true;
    _isSplashCompleted.add(false);
    _isServicesConfigured.add(false);
    _warmUp.add(false);
    if (QPointer<RigdeckApp> app = _app) {
        co_await app->shutDown();
        delete app.data();
    }
    // Runs after the old app is deleted and before a new one can be created.
    if (whileStopped)
        co_await whileStopped();
    newSubtree();
    // Cleared before warm-up is reported again, since that rebuild has to create the new app.
    _restarting = false;
    QTimer::singleShot(0, this, [this] { _warmUp.add(true); });
}

void SplashScreenProvider::newSubtree()
{
    // The app is a child of the subtree and is deleted with it, so both pointers are reset before
    // rebuild looks at them.
    delete _subtree.data();
    _splash = nullptr;
    _app = nullptr;
    _subtree = new LayerStack;
    _frame->setChild(_subtree);
    rebuild();
}

void SplashScreenProvider::rebuild()
{
    if (!_subtree)
        return;
    if (_warmUp.value() && !_app && !_restarting) {
        const auto onServicesConfigured = [self = QPointer(this)] {
            QTimer::singleShot(0, self, [self] { self->_isServicesConfigured.add(true); });
        };
        _app = _appFactory ? _appFactory(onServicesConfigured) : new RigdeckApp(onServicesConfigured);
        _app->setParent(_subtree);
        _app->setGeometry(_subtree->rect());
        _app->show();
        // A splash made before warm-up ended is already there, and the app must go beneath it.
        _app->lower();
    }
    // Either flag alone keeps the splash: if its animation ends first, it stays until the services
    // are configured.
    const bool splashNeeded = !(_isServicesConfigured.value() && _isSplashCompleted.value());
    if (splashNeeded && !_splash) {
        const auto completed = [self = QPointer(this)] {
            // Deferred to the event loop, so the splash's own callback has returned before rebuild
            // removes the splash.
            QTimer::singleShot(0, self, [self] {
                StartupTrace::mark(QStringLiteral("splash_complete"));
                self->_isSplashCompleted.add(true);
            });
        };
        const auto &intro = SeasonalScenes::starWarsIntro();
        // Without an installed intro the ordinary splash plays, even on that day.
        if (SeasonalTheme::activeEgg().value() == UiEggEnum::starWars && intro)
            _splash = intro(completed, _subtree);
        else
            _splash = new AppSplashScreen(completed, _isServicesConfigured.value(), _clock, _subtree);
        _splash->setGeometry(_subtree->rect());
        _splash->show();
        _splash->raise();
    } else if (!splashNeeded && _splash) {
        _splash->hide();
        _splash->deleteLater();
        _splash = nullptr;
    } else if (auto *splash = qobject_cast<AppSplashScreen *>(_splash.data())) {
        // The intro is not an AppSplashScreen, so the cast gives null and it plays on unchanged.
        splash->setServicesConfigured(_isServicesConfigured.value());
    }
}

void SplashScreenProvider::resizeEvent(QResizeEvent *event)
{
    _frame->setGeometry(QRect(QPoint(), event->size()));
}
