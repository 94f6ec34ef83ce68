#include "theme/ui_theme_controller.h"

UiThemeController::UiThemeController(UiThemePtr theme, QObject *parent)
    : QObject(parent), m_theme(std::move(theme))
{
}

void UiThemeController::setTheme(UiThemePtr theme)
{
    if (theme == m_theme)
        return;
    m_theme = std::move(theme);
    emit themeChanged();
}
