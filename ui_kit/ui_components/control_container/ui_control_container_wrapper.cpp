/*
 * Stacks the container's parts in a column and paints a one-pixel rounded border in the margin
 * left around them.
 */
#include "ui_components/control_container/ui_control_container_wrapper.h"

#include "support/ui_border_painter.h"

#include <QPainter>
#include <QVBoxLayout>

UiControlContainerWrapper::UiControlContainerWrapper(std::optional<UiColorSet> colorSet, QWidget *parent)
    : UiThemedWidget(parent), _colorSet(std::move(colorSet)), _layout(new QVBoxLayout(this))
{
    // The border lies around the parts, not over them.
    _layout->setContentsMargins(1, 1, 1, 1);
    _layout->setSpacing(0);
}

void UiControlContainerWrapper::addPart(QWidget *part)
{
    // Parts stand from top to bottom in the order they are added.
    _layout->addWidget(part);
}

void UiControlContainerWrapper::setColorSet(std::optional<UiColorSet> colorSet)
{
    _colorSet = std::move(colorSet);
    // A repaint is enough: the colour set changes the border's colour, not the layout.
    update();
}

QColor UiControlContainerWrapper::borderColor() const
{
    return _colorSet ? _colorSet->tint30 : theme()->colorScheme().lines().line1;
}

double UiControlContainerWrapper::cornerRadius() const
{
    return 2 * theme()->size().u1();
}

void UiControlContainerWrapper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One more than cornerRadius(), as the border's outer edge lies a pixel outside the parts:
    // with u1 = 4, 8 inside and 9 outside.
    paintBorderInside(painter, rect(), UiBorderRadius::circular(cornerRadius() + 1), {1, borderColor()});
}
