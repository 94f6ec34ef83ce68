/*
 * Turns changes of the list's expanded flag into runs of the caller's animation, each starting
 * from the fraction now shown, so a reversal midway does not jump.
 */
#include "screens/miners_list_screen/widgets/modifiers_bar_fold.h"

#include "screens/miners_list_screen/controllers/miner_list_controller.h"

#include <QVariantAnimation>

Subscription followModifiersBar(MinerListController &list, QVariantAnimation &fold, double &expansion)
{
    expansion = list.modifiersBarSubject().value() ? 1 : 0;
    return list.modifiersBarSubject().listen([&fold, &expansion](bool expanded) {
        const double target = expanded ? 1 : 0;
        // Restarting here would give the remaining way the full duration again.
        if (fold.endValue().toDouble() == target && fold.state() == QAbstractAnimation::Running)
            return;
        if (expansion == target)
            return;
        fold.stop();
        fold.setStartValue(expansion);
        fold.setEndValue(target);
        fold.start();
    });
}
