/*
 * Turns bursts of a child's resize and show events into single deferred size reports: the event
 * filter schedules one, and report() compares sizes before calling the listener.
 */
#include "support/location_wrapper.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

LocationWrapper::LocationWrapper(QWidget *child, std::function<void(QSize)> onSizeChanged, QWidget *parent)
    : QWidget(parent), _child(child), _onSizeChanged(std::move(onSizeChanged))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    child->installEventFilter(this);
}

bool LocationWrapper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == _child && (type == QEvent::Resize || type == QEvent::Show) && !_scheduled) {
        _scheduled = true;
        QTimer::singleShot(0, this, &LocationWrapper::report);
    }
    return false;
}

void LocationWrapper::report()
{
    // Cleared before the listener runs, so a resize that the listener causes can schedule another
    // report.
    _scheduled = false;
    if (!_child || _child->size() == _reported)
        return;
    // Stored before the call: a throwing listener isn't called again for an unchanged size.
    _reported = _child->size();
    try {
        _onSizeChanged(*_reported);
    } catch (...) {
        // A failing listener must not break the event loop; its next report still comes.
    }
}
