#include "navigation/page_transition.h"

#include "ui_components/dialog/ui_dialog_route.h"

#include <QPainter>

void PageTransitionEffect::setValue(double t, bool leaving)
{
    _t = t;
    _leaving = leaving;
    update();
}

double PageTransitionEffect::opacity() const
{
    return UiDialogRoute::transitionOpacity(_t, _leaving);
}

double PageTransitionEffect::scale() const
{
    return UiDialogRoute::transitionScale(_t, _leaving);
}

void PageTransitionEffect::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap page = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF box(offset, page.deviceIndependentSize());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * opacity());
    painter->translate(box.center());
    painter->scale(scale(), scale());
    painter->translate(-box.center());
    painter->drawPixmap(offset, page);
    painter->restore();
}

PageTransition::PageTransition(QWidget *moving, QWidget *under, bool leaving, std::shared_ptr<AppClock> clock,
                               QObject *parent)
    : QObject(parent), _moving(moving), _under(under), _leaving(leaving),
      _effect(new PageTransitionEffect(moving)), _controller(std::move(clock), leaving ? 1 : 0)
{
    _effect->setValue(_controller.value(), _leaving);
    moving->setGraphicsEffect(_effect);
    under->show();
    moving->show();
    moving->raise();
    _controller.addListener([this] {
        if (_effect)
            _effect->setValue(_controller.value(), _leaving);
    });
    _controller.addCompletedListener([this] { finish(); });
    _controller.animateTo(leaving ? 0 : 1, UiDialogRoute::transitionDuration);
}

PageTransition::~PageTransition()
{
    settle();
}

void PageTransition::finish()
{
    if (_settled)
        return;
    settle();
    deleteLater();
}

void PageTransition::settle()
{
    if (_settled)
        return;
    _settled = true;
    if (_leaving) {
        delete _moving.data();
        return;
    }
    if (_moving)
        _moving->setGraphicsEffect(nullptr);
    if (_under)
        _under->hide();
}
