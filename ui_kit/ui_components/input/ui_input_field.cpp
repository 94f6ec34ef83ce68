/*
 * Paints a field's box from a look it asks its owner for at each paint, and turns pointer events
 * into hover and click signals. It stores no look itself, so a change in the owner's state shows
 * only after an update().
 */
#include "ui_components/input/ui_input_field.h"

#include "support/ui_border_painter.h"

#include <QMouseEvent>
#include <QPainter>

UiInputField::UiInputField(std::function<Paint()> paint, QWidget *parent)
    : UiThemedWidget(parent), _paint(std::move(paint))
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UiInputField::enterEvent(QEnterEvent *event)
{
    // Set before the signal, so that a listener calling isHovered() reads the new state.
    _hovered = true;
    emit hoverChanged();
    UiThemedWidget::enterEvent(event);
}

void UiInputField::leaveEvent(QEvent *event)
{
    _hovered = false;
    emit hoverChanged();
    UiThemedWidget::leaveEvent(event);
}

void UiInputField::mousePressEvent(QMouseEvent *event)
{
    _pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void UiInputField::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A click needs a left press and a release inside the box. The exchange disarms it either way,
    // so one press gives at most one click.
    if (std::exchange(_pressed, false) && rect().contains(event->position().toPoint()))
        emit clicked();
}

void UiInputField::paintEvent(QPaintEvent *)
{
    const Paint paint = _paint();
    const UiColorScheme &scheme = theme()->colorScheme();
    const QPainterPath shape = roundedRectPath(rect(), paint.radius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, paint.look.fill);
    // The border is painted last, over the edges of the addon, whose square corners are clipped to
    // the rounded shape.
    if (_addonBox && _addonBox->isVisible()) {
        const QRectF box(_addonBox->mapTo(this, QPoint(0, 0)), _addonBox->size());
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(box, scheme.bg().pageColor());
        painter.fillRect(QRectF(box.left(), box.top(), 1, box.height()), scheme.lines().line1);
        painter.restore();
    }
    if (paint.look.border)
        paintBorderInside(painter, rect(), paint.radius, *paint.look.border);
}

void UiInputField::focusInEvent(QFocusEvent *event)
{
    UiThemedWidget::focusInEvent(event);
    update();
}

void UiInputField::focusOutEvent(QFocusEvent *event)
{
    UiThemedWidget::focusOutEvent(event);
    update();
}
