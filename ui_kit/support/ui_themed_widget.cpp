#include "support/ui_themed_widget.h"

#include "theme/ui_theme_provider.h"

#include <QCoreApplication>

UiThemedWidget::UiThemedWidget(QWidget *parent) : QWidget(parent) {}

UiThemePtr UiThemedWidget::nearestTheme() const
{
    for (const QWidget *widget = this; widget; widget = widget->parentWidget()) {
        const auto *themed = qobject_cast<const UiThemedWidget *>(widget);
        if (themed && themed->m_theme)
            return themed->m_theme;
        if (auto *provider = widget->findChild<UiThemeProvider *>(QString(),
                                                                  Qt::FindDirectChildrenOnly))
            return provider->controller()->theme();
    }
    return nullptr;
}

UiThemePtr UiThemedWidget::theme() const
{
    if (UiThemePtr nearest = nearestTheme())
        return nearest;
    return UiTheme::of(this); // throws, saying what is missing
}

bool UiThemedWidget::hasTheme() const
{
    return nearestTheme() != nullptr;
}

void UiThemedWidget::setTheme(UiThemePtr theme)
{
    if (theme == m_theme)
        return;
    m_theme = std::move(theme);
    readTheme();
    // The controls inside follow, unless they were given a theme of their own.
    for (UiThemedWidget *inner : findChildren<UiThemedWidget *>()) {
        UiThemeChangeEvent event;
        QCoreApplication::sendEvent(inner, &event);
    }
}

bool UiThemedWidget::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == UiThemeChangeEvent::eventType()) {
        if (!m_theme)
            readTheme();
        return true;
    }
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Show:
        // A control built before it was placed reads its theme when it is polished, just
        // before it first shows; one polished earlier (shown while its tree was being built)
        // when it first shows in a themed tree.
        if (!m_themeRead && hasTheme())
            readTheme();
        break;
    case QEvent::ParentChange:
        if (!m_theme && hasTheme())
            readTheme();
        break;
    default:
        break;
    }
    return handled;
}

void UiThemedWidget::readTheme()
{
    m_themeRead = hasTheme();
    themeChanged();
}

void UiThemedWidget::themeChanged()
{
    updateGeometry();
    update();
}
