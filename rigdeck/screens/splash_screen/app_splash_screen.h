#pragma once

#include "app_infrastructure/app_clock.h"
#include "screens/splash_screen/clumped_curve.h"
#include "screens/splash_screen/splash_timeline.h"
#include "theme/ui_theme.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>

class AppScreenWindowControls;

// The splash screen: the logo, the rings, the title and the version line play in on the
// splash time line, hold until the services are configured, and the whole fades out at the
// end, in the dark theme whatever the application's.
class AppSplashScreen : public QWidget {
    Q_OBJECT

public:
    AppSplashScreen(std::function<void()> onComplete, bool servicesConfigured,
                    std::shared_ptr<AppClock> clock = AppClock::system(), QWidget *parent = nullptr);
    ~AppSplashScreen() override;

    // The view is built again with the current services-configured value.
    void setServicesConfigured(bool configured);
    double value() const { return _timeline.value(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintTitle(QPainter &painter, double t) const;
    void onFrame();

    UiThemePtr _theme = UiTheme::dark(1.0);
    SplashTimeline _timeline;
    AppScreenWindowControls *_controls;
    // The intervals of the time line, each driving a part of the splash.
    ClumpedCurve _fadeOut{0.8, 1.0, QEasingCurve::OutCubic};
    ClumpedCurve _logo{0, 0.5, QEasingCurve::OutCubic};
    ClumpedCurve _firstStroke{0, 0.5, QEasingCurve::OutCubic};
    ClumpedCurve _secondStroke{0.025, 0.525, QEasingCurve::OutCubic};
    ClumpedCurve _thirdStroke{0.05, 0.55, QEasingCurve::OutCubic};
    ClumpedCurve _title{0.4, 0.8, QEasingCurve::OutExpo};
    ClumpedCurve _gradient{0.4, 0.8, QEasingCurve::OutCubic};
    ClumpedCurve _footer{0.6, 0.8, QEasingCurve::OutCubic};
    ClumpedCurve _firstToy{0.58, 0.65, QEasingCurve::InOutCubic};
    ClumpedCurve _secondToy{0.62, 0.69, QEasingCurve::InOutCubic};
    QPixmap _logoImage;
    QPixmap _gradientImage;
    QPixmap _strokes[3];
    QPixmap _icon;
    QImage _web; // the Halloween web, tinted and cut to the splash's size
};
