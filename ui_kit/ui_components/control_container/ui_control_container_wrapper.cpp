#include "ui_components/control_container/ui_control_container_wrapper.h"

#include "support/ui_border_painter.h"

#include <QPainter>
#include <QVBoxLayout>

UiControlContainerWrapper::UiControlContainerWrapper(std::optional<UiColorSet> colorSet,
                                                     QWidget *parent)
    : UiThemedWidget(parent), m_colorSet(std::move(colorSet)), m_layout(new QVBoxLayout(this))
{
    // The border lies around the parts, not over them.
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(0);
}

void UiControlContainerWrapper::addPart(QWidget *part)
{
    m_layout->addWidget(part);
}

void UiControlContainerWrapper::setColorSet(std::optional<UiColorSet> colorSet)
{
    m_colorSet = std::move(colorSet);
    update();
}

QColor UiControlContainerWrapper::borderColor() const
{
    return m_colorSet ? m_colorSet->tint30 : theme()->colorScheme().lines().line1;
}

double UiControlContainerWrapper::cornerRadius() const
{
    return 2 * theme()->size().u1();
}

void UiControlContainerWrapper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBorderInside(painter, rect(), UiBorderRadius::circular(cornerRadius() + 1),
                      {1, borderColor()});
}
