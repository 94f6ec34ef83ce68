#include "effects/collapse_effect.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

CollapseEffect::CollapseEffect(QWidget *child, CollapseOptions options, QWidget *parent)
    : QWidget(parent), _child(child), _options(std::move(options))
{
    _child->setParent(this);
    _child->installEventFilter(this);
    setSizePolicy(_options.horizontal ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                  _options.horizontal ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    // The animation runs linearly over the progress; the curve is applied to read the value,
    // so that running backwards retraces the same curve.
    _animation.setEasingCurve(QEasingCurve::Linear);
    connect(&_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &progress) { setProgress(progress.toDouble()); });
    _child->setVisible(false);
}

double CollapseEffect::value() const
{
    return _options.curve.valueForProgress(_progress);
}

void CollapseEffect::setTarget(double target)
{
    _animation.stop();
    setProgress(std::clamp(target, 0.0, 1.0));
}

void CollapseEffect::animateTo(double target)
{
    target = std::clamp(target, 0.0, 1.0);
    _animation.stop();
    const double distance = std::abs(target - _progress);
    if (distance == 0 || _options.duration.count() <= 0) {
        setProgress(target);
        return;
    }
    _animation.setStartValue(_progress);
    _animation.setEndValue(target);
    _animation.setDuration(std::max(1, int(std::lround(_options.duration.count() * distance))));
    _animation.start();
}

bool CollapseEffect::isAnimating() const
{
    return _animation.state() == QAbstractAnimation::Running;
}

void CollapseEffect::setProgress(double progress)
{
    if (progress == _progress)
        return;
    _progress = progress;
    showChildIfUnfolded();
    updateGeometry();
    placeChild();
    emit valueChanged(value());
}

double CollapseEffect::limit() const
{
    if (_options.constraintsLimit)
        return *_options.constraintsLimit;
    const QWidget *top = window();
    return _options.horizontal ? top->width() : top->height();
}

int CollapseEffect::naturalExtent(int across) const
{
    if (_options.horizontal)
        return _child->sizeHint().width();
    if (_child->hasHeightForWidth() && across > 0)
        return _child->heightForWidth(across);
    return _child->sizeHint().height();
}

int CollapseEffect::shownExtent(int natural) const
{
    const double bound = std::max(0.0, value() * limit());
    return int(std::ceil(std::min(double(natural), bound)));
}

QSize CollapseEffect::sizeHint() const
{
    const QSize child = _child->sizeHint();
    if (_options.horizontal)
        return QSize(shownExtent(child.width()), child.height());
    return QSize(child.width(), shownExtent(naturalExtent(child.width())));
}

QSize CollapseEffect::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    const QSize child = _child->minimumSizeHint();
    return _options.horizontal ? QSize(hint.width(), child.height()) : QSize(child.width(), hint.height());
}

bool CollapseEffect::hasHeightForWidth() const
{
    return !_options.horizontal;
}

int CollapseEffect::heightForWidth(int width) const
{
    return shownExtent(naturalExtent(width));
}

bool CollapseEffect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _child && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeChild();
    } else if (watched == window() && event->type() == QEvent::Resize) {
        updateGeometry(); // the window's size is the limit
    }
    return false;
}

void CollapseEffect::showChildIfUnfolded()
{
    // A folded child is hidden, not only clipped away: its controls leave the Tab order, so
    // that no key reaches a field nobody sees. It is shown only once the effect shows: showing
    // lays it out, and its themed texts can be measured only in the window.
    const bool shown = _progress > 0;
    if (!shown || isVisible())
        _child->setVisible(shown);
}

void CollapseEffect::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showChildIfUnfolded();
    placeChild();
    if (!_options.constraintsLimit && window() != this)
        window()->installEventFilter(this);
}

void CollapseEffect::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChild();
}

void CollapseEffect::placeChild()
{
    // Kit children can only be measured once they are in a themed tree, shown.
    if (!isVisible())
        return;
    // The child keeps its natural size along the axis and is clipped by this box.
    if (_options.horizontal)
        _child->setGeometry(0, 0, naturalExtent(height()), height());
    else
        _child->setGeometry(0, 0, width(), naturalExtent(width()));
}
