#include "support/ui_themed_widget.h"

#include "theme/ui_theme_provider.h"

UiThemedWidget::UiThemedWidget(QWidget *parent) : QWidget(parent) {}

UiThemePtr UiThemedWidget::theme() const
{
    return m_theme ? m_theme : UiTheme::of(this);
}

bool UiThemedWidget::hasTheme() const
{
    return m_theme || UiThemeProvider::of(this);
}

void UiThemedWidget::setTheme(UiThemePtr theme)
{
    if (theme == m_theme)
        return;
    m_theme = std::move(theme);
    themeChanged();
}

bool UiThemedWidget::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == UiThemeChangeEvent::eventType()) {
        if (!m_theme)
            themeChanged();
        return true;
    }
    if (event->type() == QEvent::ParentChange && !m_theme && UiThemeProvider::of(this))
        themeChanged();
    return handled;
}

void UiThemedWidget::themeChanged()
{
    updateGeometry();
    update();
}
