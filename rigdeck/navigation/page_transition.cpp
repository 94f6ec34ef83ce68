#include "navigation/page_transition.h"

#include "ui_components/dialog/ui_dialog_route.h"

#include <QPainter>

void PageTransitionEffect::setValue(double t, bool leaving)
{
    const bool showed = opacity() > 0;
    _t = t;
    _leaving = leaving;
    // Once it has faded out, a frame would only paint the page under it again.
    if (showed || opacity() > 0)
        update();
}

void PageTransitionEffect::holdPicture(QImage picture)
{
    _picture = std::move(picture);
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
    if (opacity() <= 0)
        return;
    QPoint offset;
    QPixmap page;
    if (_picture.isNull())
        page = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF box(offset,
                     _picture.isNull() ? page.deviceIndependentSize() : _picture.deviceIndependentSize());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * opacity());
    painter->translate(box.center());
    painter->scale(scale(), scale());
    painter->translate(-box.center());
    if (_picture.isNull())
        painter->drawPixmap(offset, page);
    else
        painter->drawImage(offset, _picture);
    painter->restore();
}

PageTransition::PageTransition(QWidget *moving, QWidget *under, bool leaving, std::shared_ptr<AppClock> clock,
                               QObject *parent, QImage leavingPicture, TransitionPicture *pictures)
    : QObject(parent), _moving(moving), _under(under), _leaving(leaving),
      _effect(new PageTransitionEffect(moving)), _pictures(pictures),
      _controller(std::move(clock), leaving ? 1 : 0)
{
    _effect->setValue(_controller.value(), _leaving);
    under->show();
    moving->show();
    moving->raise();
    // A leaving page no longer changes, and drawing it anew every frame (a list of a hundred
    // thousand devices held the window for tens of milliseconds a frame) would show nothing
    // more: it is drawn once now, as it is, and the frames scale and fade that picture.
    if (leaving)
        _effect->holdPicture(leavingPicture.isNull() ? moving->grab().toImage() : std::move(leavingPicture));
    moving->setGraphicsEffect(_effect);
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
        if (_pictures && _effect)
            _pictures->giveBack(_effect->takePicture());
        delete _moving.data();
        return;
    }
    if (_moving)
        _moving->setGraphicsEffect(nullptr);
    if (_under)
        _under->hide();
}
