#include "support/ui_focus_outline.h"

#include <QAbstractScrollArea>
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
    connect(target, &QObject::destroyed, this, [this] {
        unwatch();
        hide();
        deleteLater();
    });
}

bool UiFocusOutline::eventFilter(QObject *watched, QEvent *event)
{
    if (!_target)
        return false;
    // The ring goes where the control went (its old containers may be deleted with the ring in
    // them), and from there to a container with room when it shows.
    if (event->type() == QEvent::ParentChange) {
        setParent(_target->parentWidget());
        follow();
        return false;
    }
    if (watched != _target) {
        // An ancestor between the target and the ring's host moved the target within the host.
        if (event->type() == QEvent::Move)
            follow();
        return false;
    }
    switch (event->type()) {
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
    if (!_target || !_target->parentWidget() || !_target->hasFocus() || !_target->isVisible()) {
        unwatch();
        hide();
        return;
    }
    _current = _shape();
    // What the stroke covers beyond the control must fit in the host; the widget's own margin
    // beyond that is only room for antialiasing.
    const int stroke = int(std::ceil(_current.outlineGap + (_current.strokeAlign + 1) * _current.width / 2));
    QWidget *host = hostFor(_target->geometry().adjusted(-stroke, -stroke, stroke, stroke));
    if (host != parentWidget())
        setParent(host);
    watchUpTo(host);
    const int reach = int(std::ceil(_current.outlineGap + _current.width)) + 1;
    const QRect place(_target->mapTo(host, QPoint(0, 0)), _target->size());
    setGeometry(place.adjusted(-reach, -reach, reach, reach));
    show();
    raise();
    update();
}

QWidget *UiFocusOutline::hostFor(QRect ring) const
{
    QWidget *host = _target->parentWidget();
    while (!host->rect().contains(ring) && !host->isWindow()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(host->parentWidget());
        if (area && area->viewport() == host)
            break;
        ring.translate(host->pos());
        host = host->parentWidget();
    }
    return host;
}

void UiFocusOutline::watchUpTo(QWidget *host)
{
    QList<QPointer<QWidget>> between;
    for (QWidget *widget = _target->parentWidget(); widget != host; widget = widget->parentWidget())
        between.append(widget);
    if (between == _between)
        return;
    unwatch();
    for (const QPointer<QWidget> &widget : std::as_const(between))
        widget->installEventFilter(this);
    _between = std::move(between);
}

void UiFocusOutline::unwatch()
{
    for (const QPointer<QWidget> &widget : std::as_const(_between))
        if (widget)
            widget->removeEventFilter(this);
    _between.clear();
}

void UiFocusOutline::paintEvent(QPaintEvent *)
{
    if (!_target)
        return;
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
