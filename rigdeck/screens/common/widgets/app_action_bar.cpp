/*
 * A bar laid by hand over its parent, outside any layout. `setOpened` runs an animation between 0
 * and 1, and each of its values calls `place`, which derives the geometry and visibility from it.
 * Event filters call `place` too when the parent is resized or the bar's content asks for a new
 * layout. The parent must not be null.
 */
#include "screens/common/widgets/app_action_bar.h"

#include <QEvent>
#include <QVBoxLayout>

AppActionBar::AppActionBar(QWidget *bar, QWidget *parent) : QWidget(parent), _bar(bar)
{
    _bar->setParent(this);
    _slide.setStartValue(0.0);
    _slide.setEndValue(0.0);
    _slide.setDuration(300);
    _slide.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&_slide, &QVariantAnimation::valueChanged, this, &AppActionBar::place);
    parent->installEventFilter(this);
    _bar->installEventFilter(this);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    place();
}

StreamSubject<bool> &AppActionBar::isOpenedSubject()
{
    static StreamSubject<bool> subject{false};
    return subject;
}

void AppActionBar::setOpened(bool opened)
{
    if (opened != _opened) {
        _opened = opened;
        _slide.stop();
        // Starting from the present position avoids a jump when the bar is reversed midway: closed
        // at 0.4, it slides from 0.4 to 0.
        _slide.setStartValue(position());
        _slide.setEndValue(opened ? 1.0 : 0.0);
        _slide.start();
    }
    // Published on every call, even with the flag unchanged, so a bar created closed also reports
    // false.
    isOpenedSubject().add(opened);
}

bool AppActionBar::eventFilter(QObject *watched, QEvent *event)
{
    // The parent's size moves the bar; the bar's content, once its size changes, resizes it.
    if ((watched == parentWidget() && event->type() == QEvent::Resize) ||
        (watched == _bar && event->type() == QEvent::LayoutRequest))
        place();
    return false;
}

void AppActionBar::place()
{
    // Between one bar height below the parent's bottom edge and its place on that edge.
    const QWidget *parent = parentWidget();
    const QSize size = _bar->sizeHint().boundedTo(parent->size());
    // With a parent 600 high and a bar of 50, the top is 600 when closed, 575 halfway and 550 when
    // open.
    const int top = parent->height() - qRound(size.height() * position());
    setGeometry((parent->width() - size.width()) / 2, top, size.width(), size.height());
    _bar->setGeometry(rect());
    setVisible(position() > 0);
    raise();
}

QWidget *withActionBar(QWidget *body, QWidget *bar, bool opened, AppActionBar **created)
{
    auto *stack = new QWidget;
    auto *layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    // Only `body` is in the layout; the bar is just a child of the container, so it covers the
    // body without taking room from it.
    auto *actionBar = new AppActionBar(bar, stack);
    actionBar->setOpened(opened);
    if (created)
        *created = actionBar;
    return stack;
}
