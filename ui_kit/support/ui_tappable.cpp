/*
 * Turns a left press and release inside the control, or Space or Enter on a focusable one, into a
 * call of tapped(), with the press remembered in a flag until the release.
 */
#include "support/ui_tappable.h"

#include "support/ui_space_and_enter_handler.h"

#include <QMouseEvent>

UiTappable::UiTappable(QWidget *parent) : UiThemedWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void UiTappable::makeFocusable(std::function<UiFocusOutline::Shape()> outline)
{
    setFocusPolicy(Qt::TabFocus);
    UiSpaceAndEnterHandler::install(this, [this] { tapped(); });
    UiFocusOutline::attach(this, std::move(outline));
}

void UiTappable::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    UiThemedWidget::enterEvent(event);
}

void UiTappable::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    UiThemedWidget::leaveEvent(event);
}

void UiTappable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return UiThemedWidget::mousePressEvent(event);
    _pressed = true;
}

void UiTappable::mouseReleaseEvent(QMouseEvent *event)
{
    // The exchange clears the flag on a left release wherever the pointer is, so a press let go
    // outside leaves nothing behind for a later release.
    if (event->button() != Qt::LeftButton || !std::exchange(_pressed, false))
        return UiThemedWidget::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        tapped();
}
