/*
 * Retargets a running animation without a jump: the value on screen is read before stop and the
 * new start value can disturb it.
 */
#include "effects/animate_towards.h"

#include <QVariantAnimation>

void animateTowards(QVariantAnimation &animation, const QVariant &target, bool animate)
{
    const QVariant shown = animation.currentValue();
    animation.stop();
    animation.setStartValue(animate && shown.isValid() ? shown : target);
    animation.setEndValue(target);
    if (animate)
        animation.start();
    else
        animation.setCurrentTime(animation.duration());
}
