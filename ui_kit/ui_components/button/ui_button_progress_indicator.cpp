#include "ui_components/button/ui_button_progress_indicator.h"

#include "effects/ui_curves.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// The indeterminate circular indicator: in each cycle of 1333 ms the arc's head runs three
// quarters of a turn ahead in the first half and its tail catches up in the second, both easing
// in and out, so the arc grows and shrinks back to a dot; each cycle also starts a quarter turn
// further on, and the whole turns once every 2222 ms. One animation runs over the common
// multiple of both periods, so the motion never jumps.
constexpr int kCycleMs = 1333;
constexpr int kTurnMs = 2222;
constexpr double kStrokeWidth = 4;
constexpr double kMinimumSweep = 0.001 * 180 / M_PI; // degrees; a dot, never nothing

} // namespace

UiButtonProgressIndicator::UiButtonProgressIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progress-indicator"));
    _spin.setStartValue(0.0);
    _spin.setEndValue(1.0);
    _spin.setDuration(kCycleMs * kTurnMs);
    _spin.setLoopCount(-1);
    connect(&_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void UiButtonProgressIndicator::setSide(double side)
{
    _side = side;
    updateGeometry();
    update();
}

void UiButtonProgressIndicator::setColor(const QColor &color)
{
    _color = color;
    update();
}

QSize UiButtonProgressIndicator::sizeHint() const
{
    const int side = int(std::round(_side));
    return QSize(side, side);
}

void UiButtonProgressIndicator::showEvent(QShowEvent *)
{
    _spin.start();
}

void UiButtonProgressIndicator::hideEvent(QHideEvent *)
{
    _spin.stop();
}

void UiButtonProgressIndicator::paintEvent(QPaintEvent *)
{
    const int time = _spin.currentTime();
    const double cycle = double(time % kCycleMs) / kCycleMs;
    const double turn = double(time % kTurnMs) / kTurnMs;
    const QEasingCurve curve = uiFastOutSlowIn();
    const double head = curve.valueForProgress(std::clamp(cycle * 2, 0.0, 1.0));
    const double tail = curve.valueForProgress(std::clamp(cycle * 2 - 1, 0.0, 1.0));
    // Clockwise degrees from 12 o'clock.
    const double start = tail * 270 + turn * 360 + cycle * 90;
    const double sweep = std::max((head - tail) * 270, kMinimumSweep);

    const double inset = kStrokeWidth / 2;
    const QRectF box = QRectF(0, 0, _side, _side).adjusted(inset, inset, -inset, -inset);
    QPainterPath arc;
    arc.arcMoveTo(box, 90 - start);
    arc.arcTo(box, 90 - start, -sweep);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(_color, kStrokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawPath(arc);
}
