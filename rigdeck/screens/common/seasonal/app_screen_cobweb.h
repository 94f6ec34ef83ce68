#pragma once

#include "app_infrastructure/app_clock.h"
#include "screens/common/seasonal/seasonal_decoration.h"

#include <QPixmap>
#include <chrono>
#include <memory>

// The Halloween cobweb in the app screen's top left corner: our web image, 100 × 64 u2 at
// (−2 u2, −2 u2), in the primary text colour, fading out towards the bottom right under a
// radial mask. After every 10 s of stillness it shakes for 750 ms, for as long as it shows.
class AppScreenCobweb : public SeasonalDecoration {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pause{10000};
    static constexpr std::chrono::milliseconds shake{750};

    explicit AppScreenCobweb(QWidget *parent, std::shared_ptr<AppClock> clock = AppClock::system());
    ~AppScreenCobweb() override;

    // Where the web is drawn, before shaking.
    QRectF webRect() const;
    bool isShaking() const { return static_cast<bool>(_frames); }
    // The web's turn about its corner, in degrees (0 while still).
    double shakeAngle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void themeChanged() override;

private:
    void waitThenShake();
    void startShaking();
    const QPixmap &web();

    std::shared_ptr<AppClock> _clock;
    std::unique_ptr<ClockTimer> _pause;
    std::unique_ptr<ClockTimer> _frames;
    std::chrono::milliseconds _shakeStart{0};
    QPixmap _source;
    QPixmap _web; // tinted and masked at the current size
};
