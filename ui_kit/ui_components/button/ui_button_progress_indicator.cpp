#include "ui_components/button/ui_button_progress_indicator.h"

#include <QPainter>
#include <cmath>

namespace {

// One cycle of the indeterminate circular indicator: the arc grows to three quarters of a
// turn and shrinks back while the whole turns round.
constexpr int kCycleMs = 1333;
constexpr double kStrokeWidth = 4;

} // namespace

UiButtonProgressIndicator::UiButtonProgressIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progress-indicator"));
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(1.0);
    m_spin.setDuration(kCycleMs);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void UiButtonProgressIndicator::setSide(double side)
{
    m_side = side;
    updateGeometry();
    update();
}

void UiButtonProgressIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize UiButtonProgressIndicator::sizeHint() const
{
    const int side = int(std::round(m_side));
    return QSize(side, side);
}

void UiButtonProgressIndicator::showEvent(QShowEvent *)
{
    m_spin.start();
}

void UiButtonProgressIndicator::hideEvent(QHideEvent *)
{
    m_spin.stop();
}

void UiButtonProgressIndicator::paintEvent(QPaintEvent *)
{
    const double t = m_spin.currentValue().toDouble();
    const double sweep = 90 + 180 * std::sin(t * M_PI);
    const double start = 360 * t * 2 + 90 * std::sin(t * M_PI);
    const double inset = kStrokeWidth / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, kStrokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const QRectF box = QRectF(0, 0, m_side, m_side).adjusted(inset, inset, -inset, -inset);
    painter.drawArc(box, int(-start * 16), int(-sweep * 16));
}
