#include "ui_components/input/ui_input_field.h"

#include "support/ui_border_painter.h"

#include <QMouseEvent>
#include <QPainter>

UiInputField::UiInputField(std::function<Paint()> paint, QWidget *parent)
    : UiThemedWidget(parent), m_paint(std::move(paint))
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UiInputField::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    emit hoverChanged();
    UiThemedWidget::enterEvent(event);
}

void UiInputField::leaveEvent(QEvent *event)
{
    m_hovered = false;
    emit hoverChanged();
    UiThemedWidget::leaveEvent(event);
}

void UiInputField::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void UiInputField::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (std::exchange(m_pressed, false) && rect().contains(event->position().toPoint()))
        emit clicked();
}

void UiInputField::paintEvent(QPaintEvent *)
{
    const Paint paint = m_paint();
    const UiColorScheme &scheme = theme()->colorScheme();
    const QPainterPath shape = roundedRectPath(rect(), paint.radius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, paint.look.fill);
    if (m_addonBox && m_addonBox->isVisible()) {
        const QRectF box(m_addonBox->mapTo(this, QPoint(0, 0)), m_addonBox->size());
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(box, scheme.bg().pageColor());
        painter.fillRect(QRectF(box.left(), box.top(), 1, box.height()), scheme.lines().line1);
        painter.restore();
    }
    if (paint.look.border)
        paintBorderInside(painter, rect(), paint.radius, *paint.look.border);
}
