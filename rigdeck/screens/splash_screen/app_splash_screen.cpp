/*
 * Draws an animated start screen from a single timeline. Each timeline change runs onFrame, which
 * marks startup progress, fades the window controls and requests a repaint; paintEvent then reads
 * the same timeline value and passes it through one curve for each layer. Layers are painted back
 * to front, and each multiplies its own opacity by the shared fade-out. Sizes and positions mostly
 * derive from the widget's current size, so a resize needs no layout beyond moving the controls.
 */
#include "screens/splash_screen/app_splash_screen.h"

#include "app_infrastructure/constants.h"
#include "app_infrastructure/seasonal_theme.h"
#include "app_infrastructure/startup_trace.h"
#include "screens/common/app_screen_window_controls.h"
#include "screens/common/widgets/app_artwork.h"
#include "screens/common/widgets/splash_fonts.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>

namespace {

QPixmap image(const char *name)
{
    return QPixmap(QStringLiteral(":/images/") + QLatin1String(name));
}

// Where the logo and the rings centre, as the splash places them.
QPointF focusPoint(QSizeF size)
{
    // For a 1000 by 600 widget this is about (680.5, 316): right of the middle and slightly below
    // it.
    return {size.width() - size.width() / 3.13, size.height() / 1.899};
}

// Stretches the whole pixmap into a square of the given side, whatever its own proportions.
void drawCentred(QPainter &painter, const QPixmap &pixmap, QPointF centre, double side)
{
    painter.drawPixmap(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), pixmap,
                       QRectF(pixmap.rect()));
}

} // namespace

AppSplashScreen::AppSplashScreen(std::function<void()> onComplete, bool servicesConfigured,
                                 std::shared_ptr<AppClock> clock, QWidget *parent)
    : QWidget(parent), _timeline(std::move(clock), servicesConfigured, std::move(onComplete)),
      _controls(new AppScreenWindowControls(this)), _logoImage(image("splash_logo.png")),
      _gradientImage(image("splash_gradient.png")), _strokes{image("splash_stroke_a.png"),
                                                             image("splash_stroke_b.png"),
                                                             image("splash_stroke_c.png")},
      _icon(image("splash_icon.png"))
{
    loadSplashFonts();
    _controls->setTheme(_theme);
    // onFrame casts this effect back without a check, so replacing it with another kind of effect
    // means changing that cast too.
    _controls->setGraphicsEffect(new QGraphicsOpacityEffect(_controls));
    // The listener holds a bare this; it relies on the timeline being a member of the same widget.
    _timeline.controller().addListener([this] { onFrame(); });
}

AppSplashScreen::~AppSplashScreen() = default;

void AppSplashScreen::setServicesConfigured(bool configured)
{
    _timeline.setServicesConfigured(configured);
}

void AppSplashScreen::onFrame()
{
    const double t = _timeline.value();
    // Uses "at or past" because frames may skip a mark: a jump from 0.05 to 0.6 reports both 0.1
    // and 0.5. Marks already passed are reported again on each later frame.
    for (const auto &[mark, name] :
         {std::pair{0.1, "splash_0.1"}, {0.5, "splash_0.5"}, {0.8, "splash_0.8"}, {0.9, "splash_0.9"}})
        if (t >= mark)
            StartupTrace::mark(QLatin1String(name));
    // The controls are a child widget, which this widget's painter does not draw, so they need the
    // same fade applied separately.
    static_cast<QGraphicsOpacityEffect *>(_controls->graphicsEffect())->setOpacity(1 - _fadeOut.at(t));
    update();
}

void AppSplashScreen::resizeEvent(QResizeEvent *event)
{
    // The size must be settled first, since the move uses the width: controls 120 wide in a 1000
    // wide splash go to x = 880.
    _controls->adjustSize();
    _controls->move(event->size().width() - _controls->width(), 0);
}

void AppSplashScreen::paintEvent(QPaintEvent *)
{
    StartupTrace::mark(QStringLiteral("first_frame"));
    const double t = _timeline.value();
    const auto &scheme = _theme->colorScheme();
    const QSizeF size = this->size();
    const double w = size.width();
    const double h = size.height();
    const auto egg = SeasonalTheme::activeEgg().value();

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setOpacity(1 - _fadeOut.at(t));
    painter.fillRect(rect(), scheme.bg().dark());
    // setOpacity replaces the painter's opacity instead of multiplying it, so each layer
    // multiplies by this value itself. With a fade-out of 0.25 the base is 0.75, and a layer at
    // 0.5 is drawn at 0.375.
    const double base = painter.opacity();

    if (egg == UiEggEnum::halloween) {
        const QSize area(qRound(w - w / 3), qRound(h - h / 3));
        // The tinted web covers two thirds of each dimension and is remade only when that size
        // changes, not on every frame.
        if (_web.size() != area) {
            static const QPixmap web = image("web_splash.png");
            _web = app_artwork::coverTinted(web, area, scheme.text().primary());
        }
        painter.save();
        painter.setOpacity(base * 0.4 * _gradient.at(t));
        // Mirrored: its bottom right corner comes to the area's bottom left.
        painter.translate(area.width(), 0);
        painter.scale(-1, 1);
        painter.drawImage(QPointF(0, 0), _web);
        painter.restore();
    }

    const QPointF focus = focusPoint(size);
    {
        const double progress = _logo.at(t);
        painter.save();
        painter.setOpacity(base * progress);
        painter.setCompositionMode(QPainter::CompositionMode_Lighten);
        // Moving the origin to the focus first makes the rotation and scaling turn around the
        // logo's centre. It goes from 36 degrees and half size to upright and full size; at
        // progress 0.5 it is at 18 degrees and 0.75.
        painter.translate(focus);
        painter.rotate(360 * 0.1 * (1 - progress));
        painter.scale(0.5 + 0.5 * progress, 0.5 + 0.5 * progress);
        drawCentred(painter, _logoImage, {0, 0}, h / 1.525);
        painter.restore();
    }

    painter.save();
    painter.setOpacity(base * _gradient.at(t));
    // The height follows the width in proportion, so the top edge is computed from the scaled
    // height to keep the image on the bottom edge.
    const QPixmap gradient = _gradientImage.scaledToWidth(static_cast<int>(w), Qt::SmoothTransformation);
    painter.drawPixmap(QPointF(0, h - gradient.height()), gradient);
    painter.restore();

    const ClumpedCurve *strokeCurves[] = {&_firstStroke, &_secondStroke, &_thirdStroke};
    const double factors[] = {1, 1.65, 2.5};
    const QPointF pivot(w * 0.85, h * 0.6);
    for (int i = 0; i < 3; ++i) {
        // Each ring shrinks from five times its size to its final size as its own curve runs; at
        // 0.75 the scale is 2.
        const double scale = 5 - 4 * strokeCurves[i]->at(t);
        painter.save();
        // Moving to the pivot and back keeps that point fixed while scaling. It differs from the
        // rings' centre, so they also travel as they shrink.
        painter.translate(pivot);
        painter.scale(scale, scale);
        painter.translate(-pivot);
        // Each stroke is drawn twice at slightly different sizes, which doubles its line: at a
        // height of 600 the first gives squares of about 438 and 458.
        drawCentred(painter, _strokes[i], focus, h / 1.37 * factors[i]);
        drawCentred(painter, _strokes[i], focus, h / 1.31 * factors[i]);
        painter.restore();
    }

    app_artwork::paintDots(painter, rect(), scheme);

    // paintTitle takes the painter's current opacity as its base, so it has to be called after the
    // layers above have restored theirs.
    paintTitle(painter, t);

    painter.save();
    painter.setOpacity(base * _footer.at(t));
    painter.setFont(splashFooterFont());
    painter.setPen(scheme.text().secondary());
    painter.drawText(QRectF(0.065 * w, h - 40, w, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     Constants::copyrightNotice() + QStringLiteral(" App version: ") +
                         Constants::versionString());
    painter.restore();
}

void AppSplashScreen::paintTitle(QPainter &painter, double t) const
{
    const double w = width();
    const double h = height();
    const double progress = _title.at(t);
    const double base = painter.opacity();
    const auto &scheme = _theme->colorScheme();

    // The product title: the icon beside the maker's name and the product's name.
    const QFont makerFont = splashMakerFont();
    const QFont productFont = splashProductFont();
    // The icon's width plus a gap of 12.
    const double textLeft = 105 + 12;
    const double blockWidth =
        textLeft + QFontMetricsF(makerFont).horizontalAdvance(QStringLiteral("QUANTREL"));
    painter.save();
    painter.setOpacity(base * progress);
    // The block slides in from the left by 35% of its width: 400 wide at progress 0.5, it is still
    // 70 short of its place.
    painter.translate(0.065 * w - 15 - 0.35 * blockWidth * (1 - progress), h / 2 - 75);
    painter.drawPixmap(QRectF(0, 0, 105, 105), _icon, QRectF(_icon.rect()));

    QPainterPath maker;
    // Text is added at its baseline, so the ascent is included to put the line's top at 10. A path
    // is used because the letters take both a gradient fill and an outline.
    maker.addText(textLeft, 10 + QFontMetricsF(makerFont).ascent(), makerFont, QStringLiteral("QUANTREL"));
    QLinearGradient fill(0, maker.boundingRect().top(), 0, maker.boundingRect().bottom());
    fill.setColorAt(0, scheme.accent().main.lighter(140));
    fill.setColorAt(1, scheme.accent().main);
    painter.fillPath(maker, fill);
    painter.strokePath(maker, QPen(scheme.accent().main.darker(160), 1));

    const double productTop = maker.boundingRect().bottom() + 6;
    painter.setFont(productFont);
    // The dark, offset copy comes first so that the real text lies over its own shadow.
    painter.setPen(QColor(0, 0, 0, 90));
    painter.drawText(QPointF(textLeft + 1, productTop + QFontMetricsF(productFont).ascent() + 2),
                     QStringLiteral("RIGDECK"));
    painter.setPen(scheme.text().primary());
    painter.drawText(QPointF(textLeft, productTop + QFontMetricsF(productFont).ascent()),
                     QStringLiteral("RIGDECK"));

    // Drawn before the restore, so the toys slide along with the title. Each also drops 20 as it
    // appears: at 0.5 its top is at 40, on the way from 30 to 50.
    if (SeasonalTheme::activeEgg().value() == UiEggEnum::newYear) {
        static const QPixmap toys[] = {image("ny_toy_1.png"), image("ny_toy_2.png")};
        const ClumpedCurve *curves[] = {&_firstToy, &_secondToy};
        const double xs[] = {147, 190};
        for (int i = 0; i < 2; ++i) {
            const double shown = curves[i]->at(t);
            painter.setOpacity(base * progress * shown);
            painter.drawPixmap(QRectF(xs[i], 50 - 20 * (1 - shown), 40, 40), toys[i], QRectF(toys[i].rect()));
        }
    }
    painter.restore();

    const QFont subtitleFont = splashSubtitleFont();
    const QString subtitle = QStringLiteral("MANAGING MINING DEVICES");
    const double subtitleWidth = QFontMetricsF(subtitleFont).horizontalAdvance(subtitle);
    painter.save();
    painter.setOpacity(base * progress);
    painter.setFont(subtitleFont);
    painter.setPen(scheme.text().primary());
    // Back in widget coordinates, the subtitle slides in from the right, against the title: 300
    // wide at progress 0.5, it is 52.5 right of its place.
    painter.drawText(QPointF(0.065 * w + 0.35 * subtitleWidth * (1 - progress),
                             h / 2 + 25 + QFontMetricsF(subtitleFont).ascent()),
                     subtitle);
    painter.restore();
}
