/*
 * Paints a spinner whose whole state is one looping clock, counted in seconds. Each tick asks for
 * a repaint, and painting turns the clock's value into an angle for each pair of arcs, so no angle
 * is stored between frames.
 */
#include "screens/common/widgets/app_loader.h"

#include <QEasingCurve>
#include <QPainter>
#include <QtMath>
#include <cmath>

namespace {

constexpr double outerPeriod = 3;
constexpr double innerPeriod = 5;

// With a period of 3, second 4 is a third of the way into the second cycle; the sine easing makes
// that 0.25, so a range of 0 to 3 gives 0.75.
double eased(double seconds, double period, double from, double to)
{
    const double t = std::fmod(seconds, period) / period;
    return from + (to - from) * QEasingCurve(QEasingCurve::InOutSine).valueForProgress(t);
}

} // namespace

AppLoader::AppLoader(QWidget *parent) : UiThemedWidget(parent)
{
    // One clock over both cycles; it stops with the widget.
    _clock.setStartValue(0.0);
    // 15 seconds hold five outer and three inner cycles exactly, so neither pair jumps when the
    // clock starts over.
    _clock.setEndValue(outerPeriod * innerPeriod);
    _clock.setDuration(int(outerPeriod * innerPeriod * 1000));
    _clock.setLoopCount(-1);
    connect(&_clock, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    _clock.start();
}

double AppLoader::outerTurns(double seconds)
{
    return eased(seconds, outerPeriod, 0, 3);
}

double AppLoader::innerTurns(double seconds)
{
    // This is 5.5 turns backwards. The half turn left over doesn't show, since two opposite arcs
    // look the same after half a turn.
    return eased(seconds, innerPeriod, 0.25, -5.25);
}

void AppLoader::paintHalfArcs(QPainter &painter, const QRectF &square, const QColor &color)
{
    painter.setPen(QPen(color, 6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts angles anticlockwise in sixteenths of a degree: these are the arcs from 0 to a
    // quarter turn and from a half turn to three quarters, clockwise on screen.
    painter.drawArc(square, 0, -90 * 16);
    painter.drawArc(square, -180 * 16, -90 * 16);
}

QSize AppLoader::sizeHint() const
{
    if (!hasTheme())
        return {};
    // The pen is 6 wide and centred on the circle, so it reaches 3 beyond it on each side.
    const int side = qCeil(14 * theme()->size().u2()) + 6;
    return {side, side};
}

void AppLoader::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    const UiTheme &theme = *this->theme();
    const double seconds = _clock.currentValue().toDouble();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const auto pair = [&](double diameter, double turns, const QColor &color) {
        painter.save();
        painter.translate(centre);
        painter.rotate(turns * 360);
        paintHalfArcs(painter, QRectF(-diameter / 2, -diameter / 2, diameter, diameter), color);
        painter.restore();
    };
    pair(14 * theme.size().u2(), outerTurns(seconds), theme.colorScheme().accent().main);
    pair(9 * theme.size().u2(), innerTurns(seconds), theme.colorScheme().text().placeholder());
}
