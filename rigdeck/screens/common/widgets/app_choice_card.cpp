/*
 * Paints a rounded box from the chosen flag, the hover state and the theme. Changes of state only
 * ask for a repaint, and paintEvent reads them afresh. A mouse release runs the callback but
 * leaves the flag alone, so it is the caller who calls setChosen.
 */
#include "screens/common/widgets/app_choice_card.h"

#include "theme/ui_theme.h"

#include <QEvent>
#include <QPainter>

AppChoiceCard::AppChoiceCard(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    // Makes Qt send the hover events that event() repaints on.
    setAttribute(Qt::WA_Hover);
}

void AppChoiceCard::setChosen(bool chosen)
{
    _chosen = chosen;
    update();
}

void AppChoiceCard::mouseReleaseEvent(QMouseEvent *)
{
    _onTap();
}

bool AppChoiceCard::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QWidget::event(event);
}

void AppChoiceCard::paintEvent(QPaintEvent *)
{
    const UiColorScheme &scheme = UiTheme::of(this)->colorScheme();
    const UiColorSet &set = _chosen ? scheme.accent() : scheme.neutral();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(underMouse() ? set.tint70 : set.tint30, 1));
    painter.setBrush(_chosen ? set.tint10 : set.tint04);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}
