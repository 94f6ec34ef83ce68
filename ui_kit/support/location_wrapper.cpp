#include "support/location_wrapper.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

LocationWrapper::LocationWrapper(QWidget *child, std::function<void(QSize)> onSizeChanged,
                                 QWidget *parent)
    : QWidget(parent), m_child(child), m_onSizeChanged(std::move(onSizeChanged))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    child->installEventFilter(this);
}

bool LocationWrapper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_child && (type == QEvent::Resize || type == QEvent::Show) && !m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, &LocationWrapper::report);
    }
    return false;
}

void LocationWrapper::report()
{
    m_scheduled = false;
    if (!m_child || m_child->size() == m_reported)
        return;
    m_reported = m_child->size();
    try {
        m_onSizeChanged(*m_reported);
    } catch (...) {
        // A failing listener must not break the event loop; its next report still comes.
    }
}
