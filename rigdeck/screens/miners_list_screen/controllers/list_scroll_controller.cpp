/*
 * Keeps one scroll offset between 0 and the extent. Jumps, animation steps and a shrinking extent
 * all end in moveTo, which clamps and signals only a real change.
 */
#include "screens/miners_list_screen/controllers/list_scroll_controller.h"

#include <algorithm>

ListScrollController::ListScrollController(QObject *parent) : QObject(parent)
{
    connect(&_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { moveTo(value.toDouble()); });
}

void ListScrollController::setMaxScrollExtent(double extent)
{
    _maxScrollExtent = std::max(0.0, extent);
    if (_offset > _maxScrollExtent)
        jumpTo(_maxScrollExtent);
}

void ListScrollController::jumpTo(double offset)
{
    _animation.stop();
    moveTo(offset);
}

void ListScrollController::animateTo(double offset, std::chrono::milliseconds duration, QEasingCurve curve)
{
    _animation.stop();
    _animation.setStartValue(_offset);
    _animation.setEndValue(std::clamp(offset, 0.0, _maxScrollExtent));
    _animation.setDuration(int(duration.count()));
    _animation.setEasingCurve(curve);
    _animation.start();
}

void ListScrollController::moveTo(double offset)
{
    // The extent may have shrunk since animateTo fixed its end value: with an end of 500 and an
    // extent now 300, the steps stop at 300.
    offset = std::clamp(offset, 0.0, _maxScrollExtent);
    if (offset == _offset)
        return;
    _offset = offset;
    emit offsetChanged(offset);
}
