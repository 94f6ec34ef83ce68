#include "effects/collapse_effect.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

CollapseEffect::CollapseEffect(QWidget *child, CollapseOptions options, QWidget *parent)
    : QWidget(parent), m_child(child), m_options(std::move(options))
{
    m_child->setParent(this);
    m_child->installEventFilter(this);
    setSizePolicy(m_options.horizontal ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                  m_options.horizontal ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    // The animation runs linearly over the progress; the curve is applied to read the value,
    // so that running backwards retraces the same curve.
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &progress) { setProgress(progress.toDouble()); });
}

double CollapseEffect::value() const
{
    return m_options.curve.valueForProgress(m_progress);
}

void CollapseEffect::setTarget(double target)
{
    m_animation.stop();
    setProgress(std::clamp(target, 0.0, 1.0));
}

void CollapseEffect::animateTo(double target)
{
    target = std::clamp(target, 0.0, 1.0);
    m_animation.stop();
    const double distance = std::abs(target - m_progress);
    if (distance == 0 || m_options.duration.count() <= 0) {
        setProgress(target);
        return;
    }
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(target);
    m_animation.setDuration(std::max(1, int(std::lround(m_options.duration.count() * distance))));
    m_animation.start();
}

bool CollapseEffect::isAnimating() const
{
    return m_animation.state() == QAbstractAnimation::Running;
}

void CollapseEffect::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    updateGeometry();
    placeChild();
    emit valueChanged(value());
}

double CollapseEffect::limit() const
{
    if (m_options.constraintsLimit)
        return *m_options.constraintsLimit;
    const QWidget *top = window();
    return m_options.horizontal ? top->width() : top->height();
}

int CollapseEffect::naturalExtent(int across) const
{
    if (m_options.horizontal)
        return m_child->sizeHint().width();
    if (m_child->hasHeightForWidth() && across > 0)
        return m_child->heightForWidth(across);
    return m_child->sizeHint().height();
}

int CollapseEffect::shownExtent(int natural) const
{
    const double bound = std::max(0.0, value() * limit());
    return int(std::ceil(std::min(double(natural), bound)));
}

QSize CollapseEffect::sizeHint() const
{
    const QSize child = m_child->sizeHint();
    if (m_options.horizontal)
        return QSize(shownExtent(child.width()), child.height());
    return QSize(child.width(), shownExtent(naturalExtent(child.width())));
}

QSize CollapseEffect::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    const QSize child = m_child->minimumSizeHint();
    return m_options.horizontal ? QSize(hint.width(), child.height())
                                : QSize(child.width(), hint.height());
}

bool CollapseEffect::hasHeightForWidth() const
{
    return !m_options.horizontal;
}

int CollapseEffect::heightForWidth(int width) const
{
    return shownExtent(naturalExtent(width));
}

bool CollapseEffect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_child && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeChild();
    } else if (watched == window() && event->type() == QEvent::Resize) {
        updateGeometry(); // the window's size is the limit
    }
    return false;
}

void CollapseEffect::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeChild();
    if (!m_options.constraintsLimit && window() != this)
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
    if (m_options.horizontal)
        m_child->setGeometry(0, 0, naturalExtent(height()), height());
    else
        m_child->setGeometry(0, 0, width(), naturalExtent(width()));
}
