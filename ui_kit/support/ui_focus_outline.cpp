#include "support/ui_focus_outline.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

UiFocusOutline *UiFocusOutline::attach(QWidget *target, std::function<Shape()> shape)
{
    return new UiFocusOutline(target, std::move(shape));
}

UiFocusOutline::UiFocusOutline(QWidget *target, std::function<Shape()> shape)
    : QWidget(target->parentWidget()), _target(target), _shape(std::move(shape))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->installEventFilter(this);
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
}

bool UiFocusOutline::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        setParent(_target->parentWidget());
        follow();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        follow();
        break;
    default:
        break;
    }
    return false;
}

void UiFocusOutline::follow()
{
    if (!parentWidget() || !_target->hasFocus() || !_target->isVisible()) {
        hide();
        return;
    }
    _current = _shape();
    const int reach = int(std::ceil(_current.outlineGap + _current.width)) + 1;
    setGeometry(_target->geometry().adjusted(-reach, -reach, reach, reach));
    show();
    raise();
    update();
}

void UiFocusOutline::paintEvent(QPaintEvent *)
{
    const int reach = (width() - _target->width()) / 2;
    const double gap = _current.outlineGap;
    const QRectF box =
        QRectF(reach, reach, _target->width(), _target->height()).adjusted(-gap, -gap, gap, gap);
    // The stroke is centred on the pen's path; move the path by half the width inwards or
    // outwards for the other alignments.
    const double shift = _current.strokeAlign * _current.width / 2;
    const QRectF path = box.adjusted(-shift, -shift, shift, shift);
    const UiBorderRadius radius = _current.contentRadius + UiBorderRadius::circular(_current.width + shift);

    QColor color = _current.color;
    color.setAlphaF(0.3f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, _current.width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedRectPath(path, radius));
}
