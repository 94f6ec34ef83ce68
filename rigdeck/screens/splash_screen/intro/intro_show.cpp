/*
 * Runs the intro as a chain of one-shot timers: the end of the opening line starts the crawl, the
 * end of the crawl starts the fade-out, and the end of the fade-out calls `_onComplete`. A click
 * on the skip text goes straight to the fade-out. A frame timer only asks for repaints; what is
 * drawn follows from the clock and the stored start times, so late frames don't slow the show.
 */
#include "screens/splash_screen/intro/intro_show.h"

#include "app_infrastructure/startup_trace.h"
#include "app_services/sound/seasonal_tunes.h"
#include "screens/common/widgets/splash_fonts.h"
#include "theme/ui_font_face.h"

#include <QMouseEvent>
#include <QPainter>

// `_start` calls now(), which reads `_clock`, so `_clock` must stay declared before it.
IntroShow::IntroShow(std::function<void()> onComplete, std::shared_ptr<AppClock> clock, QWidget *parent)
    : QWidget(parent), _onComplete(std::move(onComplete)), _clock(std::move(clock)), _start(now()),
      _music(seasonal_tunes::intro())
{
    loadSplashFonts();
    setMouseTracking(true);
    _music.setVolume(1);
    _music.play();
    _frames = _clock->everyFrame([this] { onFrame(); });
    _lineDone = _clock->callAfter(IntroLine::duration, [this] { showCrawl(); });
}

IntroShow::~IntroShow()
{
    _music.stop();
    _crawlShown.close();
}

double IntroShow::stageUnit(QSizeF window)
{
    // A 1920 × 1200 window gives min(120, 133.3) = 120, so a 1920 × 1080 stage with 60 pixels free
    // above and below.
    return std::min(window.width() / 16, window.height() / 9);
}

QRectF IntroShow::stageRect() const
{
    const double unit = stageUnit(size());
    const QSizeF stage(16 * unit, 9 * unit);
    return QRectF(QPointF((width() - stage.width()) / 2, (height() - stage.height()) / 2), stage);
}

QRectF IntroShow::skipRect() const
{
    const QFontMetricsF metrics(QFont(UiFontFace{}.family()));
    const QSizeF text(metrics.horizontalAdvance(skipText), metrics.height());
    // Shared by painting and the mouse handlers, so the font measured here must be the one
    // paintShow uses.
    return QRectF(QPointF(width() - 16 - text.width(), 16), text);
}

double IntroShow::fadeValue() const
{
    if (!_fadeStart)
        return 1;
    return 1 - std::min(1.0, double((now() - *_fadeStart).count()) / fadeDuration.count());
}

void IntroShow::showCrawl()
{
    // Set before the flag, because paintShow measures from it as soon as the flag is true.
    _crawlStart = now();
    _crawlShown.add(true);
    _crawlDone = _clock->callAfter(IntroCrawl::duration, [this] { fadeOut(); });
}

void IntroShow::fadeOut()
{
    // The crawl's timer can still fire after a click; without this check it would start the wipe
    // over.
    if (_fadeStart)
        return;
    _fadeStart = now();
    _completion = _clock->callAfter(fadeDuration, [this] {
        _frames.reset();
        // The last frame may come before the full second is over, so the volume is set to exactly
        // 0 here.
        _music.setVolume(0);
        _onComplete();
    });
}

void IntroShow::onFrame()
{
    if (_fadeStart)
        _music.setVolume(fadeValue());
    update();
}

void IntroShow::resizeEvent(QResizeEvent *)
{
    // Star positions are in pixels, so a new size needs a new field; the same numbers are drawn
    // again, and the pattern stretches with the stage.
    _stars.emplace(stageRect().size());
}

void IntroShow::mousePressEvent(QMouseEvent *event)
{
    if (skipRect().contains(event->position()))
        fadeOut();
}

void IntroShow::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(skipRect().contains(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void IntroShow::paintShow(QPainter &painter)
{
    painter.fillRect(rect(), Qt::black);
    const QRectF stage = stageRect();
    painter.save();
    painter.setClipRect(stage);
    _line.paint(painter, stage, now() - _start);
    if (_crawlShown.value()) {
        const auto shown = now() - _crawlStart;
        if (_stars)
            _stars->paint(painter, stage.topLeft());
        _title.paint(painter, stage, shown);
        _crawl.paint(painter, stage, shown);
    }
    painter.restore();
    painter.setOpacity(0.5);
    painter.setPen(Qt::white);
    painter.setFont(QFont(UiFontFace{}.family()));
    painter.drawText(skipRect(), Qt::AlignCenter, skipText);
    painter.setOpacity(1);
}

void IntroShow::paintEvent(QPaintEvent *)
{
    StartupTrace::mark(QStringLiteral("first_frame"));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double f = fadeValue();
    if (!_fadeStart) {
        paintShow(painter);
        return;
    }
    if (f <= 0.02)
        return; // wiped away: what lies below shows
    // The fade-out: opaque from the top down to f, transparent from f + 0.02 on.
    QImage layer(size(), QImage::Format_ARGB32_Premultiplied);
    // The mask needs a layer of its own, as on the widget's painter it would act on the backdrop
    // too. At f = 0.5 and a height of 1000 the show is whole down to 500 and gone from 520.
    layer.fill(Qt::transparent);
    {
        QPainter inside(&layer);
        inside.setRenderHint(QPainter::Antialiasing);
        paintShow(inside);
        QLinearGradient mask(0, 0, 0, height());
        mask.setColorAt(f, Qt::black);
        mask.setColorAt(std::min(f + 0.02, 1.0), Qt::transparent);
        inside.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        inside.fillRect(layer.rect(), mask);
    }
    painter.drawImage(0, 0, layer);
}
