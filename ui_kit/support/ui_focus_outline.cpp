#include "support/ui_focus_outline.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

UiFocusOutline *UiFocusOutline::attach(QWidget *target, std::function<Shape()> shape)
{
    return new UiFocusOutline(target, std::move(shape));
}

UiFocusOutline::UiFocusOutline(QWidget *target, std::function<Shape()> shape)
    : QWidget(target->parentWidget()), m_target(target), m_shape(std::move(shape))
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
        setParent(m_target->parentWidget());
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
    if (!parentWidget() || !m_target->hasFocus() || !m_target->isVisible()) {
        hide();
        return;
    }
    m_current = m_shape();
    const int reach = int(std::ceil(m_current.outlineGap + m_current.width)) + 1;
    setGeometry(m_target->geometry().adjusted(-reach, -reach, reach, reach));
    show();
    raise();
    update();
}

void UiFocusOutline::paintEvent(QPaintEvent *)
{
    const int reach = (width() - m_target->width()) / 2;
    const double gap = m_current.outlineGap;
    const QRectF box = QRectF(reach, reach, m_target->width(), m_target->height())
                           .adjusted(-gap, -gap, gap, gap);
    // The stroke is centred on the pen's path; move the path by half the width inwards or
    // outwards for the other alignments.
    const double shift = m_current.strokeAlign * m_current.width / 2;
    const QRectF path = box.adjusted(-shift, -shift, shift, shift);
    const UiBorderRadius radius =
        m_current.contentRadius + UiBorderRadius::circular(m_current.width + shift);

    QColor color = m_current.color;
    color.setAlphaF(0.3f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, m_current.width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedRectPath(path, radius));
}
