/*
 * Animates and paints a field of flakes. While the widget is shown, a frame timer moves the field
 * and asks for a repaint on every second frame; painting then takes each flake's glyph from a
 * cache of images. Hiding stops the timer but keeps the flakes, so the snow goes on from where it
 * was.
 */
#include "screens/common/seasonal/snow.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <cmath>

// The field's lambda holds a bare pointer to the clock, so `_clock` must stay declared before
// `_field`: it is then set first and destroyed last.
Snow::Snow(int count, double maxRadius, QColor color, std::shared_ptr<AppClock> clock, QWidget *parent)
    : QWidget(parent), _clock(std::move(clock)),
      _field(
          count, maxRadius, [] { return QRandomGenerator::global()->generateDouble(); },
          [clock = _clock.get()] { return static_cast<int>(clock->elapsed().count() % 1000); }),
      _color(std::move(color))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

Snow::~Snow() = default;

void Snow::configure(int count, double maxRadius, QColor color)
{
    // The field draws new random sizes on every configure, so a call that changes nothing must not
    // reach it.
    if (count == _field.count() && maxRadius == _field.maxRadius() && color == _color)
        return;
    // The images have the colour baked in, while the size is part of their key, so only a new
    // colour makes them stale.
    if (color != _color)
        _glyphs.clear();
    _color = std::move(color);
    _field.configure(count, maxRadius);
    update();
}

void Snow::resizeEvent(QResizeEvent *event)
{
    _field.setArea(event->size());
}

void Snow::showEvent(QShowEvent *)
{
    if (!_frames)
        _frames = _clock->everyFrame([this] {
            _field.tick();
            if (++_framesUndrawn < framesPerPicture)
                return;
            _framesUndrawn = 0;
            update();
        });
}

void Snow::hideEvent(QHideEvent *)
{
    _frames.reset();
}

const QImage &Snow::glyph(QChar character, int pixelSize)
{
    auto &image = _glyphs[{character.unicode(), pixelSize}];
    if (image.isNull()) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixelSize);
        // The square is larger than the font size to leave room around the glyph: 8 pixels give 12
        // + 2 = 14.
        const int side = static_cast<int>(std::ceil(pixelSize * 1.5)) + 2;
        image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(_color);
        painter.drawText(image.rect(), Qt::AlignCenter, QString(character));
    }
    return image;
}

void Snow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double height = std::max(1, this->height());
    const auto &flakes = _field.flakes();
    // The field stays empty until its first tick, so the count alone could run past the flakes
    // there are.
    const int shown = std::min<int>(_field.count(), static_cast<int>(flakes.size()));
    for (int i = 0; i < shown; ++i) {
        const SnowBall &flake = flakes[i];
        const double visible = _fade ? _fade(flake.y / height) : 1;
        if (visible <= 0)
            continue;
        // Whole pixel sizes keep the cache small: a radius of 4.3 asks for 9 pixels.
        const QImage &image =
            glyph(flake.character, std::max(1, static_cast<int>(std::lround(2 * flake.radius))));
        painter.setOpacity(std::min(visible, 1.0));
        painter.drawImage(QPointF(flake.x - image.width() / 2.0, flake.y - image.height() / 2.0), image);
    }
}
