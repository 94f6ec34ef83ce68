/*
 * Draws a web picture and runs its cycle of rest and shaking on two clock timers. Showing starts
 * the pause, its end starts the frame timer, and the end of the shake starts the pause again;
 * hiding drops both. The frame timer doubles as the flag that lets the angle leave 0.
 */
#include "screens/common/seasonal/app_screen_cobweb.h"

#include "screens/common/widgets/app_artwork.h"

#include <QPainter>
#include <cmath>
#include <numbers>

AppScreenCobweb::AppScreenCobweb(QWidget *parent, std::shared_ptr<AppClock> clock)
    : SeasonalDecoration(UiEggEnum::halloween, parent), _clock(std::move(clock)),
      _source(QStringLiteral(":/images/web.png"))
{ }

AppScreenCobweb::~AppScreenCobweb() = default;

QRectF AppScreenCobweb::webRect() const
{
    const double u2 = hasTheme() ? double(theme()->size().u2()) : UiTheme::defaultSize.u2();
    return {-2 * u2, -2 * u2, 100 * u2, 64 * u2};
}

double AppScreenCobweb::shakeAngle() const
{
    if (!_frames)
        return 0;
    // Three full swings die away over the shake: a twelfth of the way in the sine is 1 and the
    // angle 3 × 11/12 = 2.75 degrees. A late frame is held at 1, where the angle is 0.
    const double p = std::min(1.0, double((_clock->elapsed() - _shakeStart).count()) / shake.count());
    return 3 * std::sin(p * 6 * std::numbers::pi) * (1 - p);
}

void AppScreenCobweb::showEvent(QShowEvent *)
{
    if (!_pause && !_frames)
        waitThenShake();
}

void AppScreenCobweb::hideEvent(QHideEvent *)
{
    _pause.reset();
    _frames.reset();
}

void AppScreenCobweb::waitThenShake()
{
    _frames.reset();
    _pause = _clock->callAfter(pause, [this] { startShaking(); });
    // The last frame may have left the web tilted; with the frame timer gone this repaint draws it
    // at 0 degrees.
    update();
}

void AppScreenCobweb::startShaking()
{
    _pause.reset();
    _shakeStart = _clock->elapsed();
    _frames = _clock->everyFrame([this] {
        if (_clock->elapsed() - _shakeStart >= shake)
            waitThenShake();
        else
            update();
    });
}

void AppScreenCobweb::themeChanged()
{
    SeasonalDecoration::themeChanged();
    // The text colour is baked into the picture, and the size check in `web` would not notice a
    // new colour.
    _web = QPixmap();
    update();
}

const QPixmap &AppScreenCobweb::web()
{
    const QSize size = webRect().size().toSize();
    if (_web.size() == size || !hasTheme())
        return _web;
    QImage image = app_artwork::coverTinted(_source, size, theme()->colorScheme().text().primary());
    QPainter painter(&image);
    // Opaque at the corner, gone towards the bottom right: a radial gradient centred at
    // (−0.75, −1.2) of the box with the radius of its shorter side.
    const QPointF centre(size.width() / 2.0 * (1 - 0.75), size.height() / 2.0 * (1 - 1.2));
    QRadialGradient mask(centre, std::min(size.width(), size.height()));
    mask.setColorAt(0, Qt::black);
    mask.setColorAt(1, Qt::transparent);
    // Only the mask's alpha counts here: it scales what is already in the image, and its black is
    // never seen.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(image.rect(), mask);
    painter.end();
    _web = QPixmap::fromImage(image);
    return _web;
}

void AppScreenCobweb::paintEvent(QPaintEvent *)
{
    const QPixmap &pixmap = web();
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF rect = webRect();
    // Moving before turning makes the web's own corner the pivot, not the widget's.
    painter.translate(rect.topLeft());
    painter.rotate(shakeAngle());
    painter.drawPixmap(QPointF(0, 0), pixmap);
}
