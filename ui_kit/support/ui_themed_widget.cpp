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
    themeChanged();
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
            themeChanged();
        return true;
    }
    if (event->type() == QEvent::ParentChange && !m_theme && hasTheme())
        themeChanged();
    return handled;
}

void UiThemedWidget::themeChanged()
{
    updateGeometry();
    update();
}
