#include "support/ui_focus_trap.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

UiFocusTrap::UiFocusTrap(QWidget *layer, std::function<bool()> holds)
    : QObject(layer), _layer(layer), _holds(std::move(holds))
{
    // A deleted focus widget leaves the window's focus child empty; checked a turn later, once
    // a question closing over the layer has gone and the layer is on top again.
    connect(qApp, &QApplication::focusChanged, this,
            [this] { QTimer::singleShot(0, this, &UiFocusTrap::takeBackIfNone); });
}

bool UiFocusTrap::isLayer(const QWidget *widget)
{
    return widget && widget->findChild<UiFocusTrap *>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget *UiFocusTrap::layerOf(QWidget *widget)
{
    for (; widget; widget = widget->parentWidget())
        if (isLayer(widget))
            return widget;
    return nullptr;
}

void UiFocusTrap::takeBackIfNone()
{
    // An inactive window keeps its focus child: only a window left with none is mended.
    if (_holds() && !_layer->window()->focusWidget())
        _layer->setFocus(Qt::OtherFocusReason);
}

bool UiFocusTrap::cycle(bool next) const
{
    // Controls made after the window's others stand late in its focus chain: the walk goes
    // round the whole chain and keeps the layer's own.
    QList<QWidget *> stops;
    for (QWidget *widget = _layer->nextInFocusChain(); widget && widget != _layer;
         widget = widget->nextInFocusChain())
        if (_layer->isAncestorOf(widget) && widget->isVisibleTo(_layer) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus))
            stops.append(widget);
    if (stops.isEmpty()) {
        _layer->setFocus(Qt::OtherFocusReason);
        return true;
    }
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
