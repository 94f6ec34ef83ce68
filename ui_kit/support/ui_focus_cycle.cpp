/*
 * Gathers the layer's usable Tab stops in focus-chain order and focuses the neighbour of the
 * current one, wrapping at both ends.
 */
#include "support/ui_focus_cycle.h"

#include <QApplication>
#include <QList>
#include <QWidget>

bool uiCycleFocusWithin(QWidget *layer, bool next)
{
    QList<QWidget *> stops;
    for (QWidget *widget = layer->nextInFocusChain(); widget && widget != layer;
         widget = widget->nextInFocusChain())
        if (layer->isAncestorOf(widget) && widget->isVisibleTo(layer) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus))
            stops.append(widget);
    if (stops.isEmpty()) {
        layer->setFocus(Qt::OtherFocusReason);
        return true;
    }
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // Adding count - 1 steps back without going negative: with three stops, 0 goes to (0 + 2) % 3
    // = 2.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
