/*
 * Turns a scroll command into a target offset and animates the scroll bar to it. The target is
 * worked out by a static function without side effects, and the animation's values are rounded
 * into the bar. The action is a child of its scroll bar and goes with it.
 */
#include "screens/common/widgets/scroll_actions.h"

#include <algorithm>

ScrollAction::ScrollAction(Kind kind, QScrollBar *scrollBar, UiThemePtr theme)
    : QObject(scrollBar), _kind(kind), _scrollBar(scrollBar), _theme(std::move(theme))
{
    _animation.setDuration(150);
    _animation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (_scrollBar)
            _scrollBar->setValue(qRound(value.toDouble()));
    });
}

double ScrollAction::target(Kind kind, ScrollDirection direction, double offset, double maximum,
                            double viewport, double step)
{
    const double sign = direction == ScrollDirection::down ? 1 : -1;
    switch (kind) {
    case Kind::step:
        return std::clamp(offset + sign * step, 0.0, maximum);
    case Kind::page:
        // With offset 100, viewport 500 and maximum 400, down reaches 550 and is held at 400,
        // while up reaches -350 and is held at 0.
        return std::clamp(offset + sign * 0.9 * viewport, 0.0, maximum);
    case Kind::edge:
        return direction == ScrollDirection::down ? maximum : 0;
    }
    return offset;
}

void ScrollAction::invoke(ScrollDirection direction)
{
    if (!_scrollBar)
        return;
    const double step = 9 * (_theme ? _theme->size().u2() : UiTheme::defaultSize.u2());
    const double to =
        target(_kind, direction, _scrollBar->value(), _scrollBar->maximum(), _scrollBar->pageStep(), step);
    // A key repeated during the animation starts from where the bar is now, and its target was
    // measured from there too, not from the earlier target.
    _animation.stop();
    _animation.setStartValue(double(_scrollBar->value()));
    _animation.setEndValue(to);
    _animation.start();
}
