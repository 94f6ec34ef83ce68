/*
 * Swaps the theme held for a provider, storing it before the signal so that listeners read the new
 * one.
 */
#include "theme/ui_theme_controller.h"

UiThemeController::UiThemeController(UiThemePtr theme, QObject *parent)
    : QObject(parent), _theme(std::move(theme))
{ }

void UiThemeController::setTheme(UiThemePtr theme)
{
    if (theme == _theme)
        return;
    _theme = std::move(theme);
    emit themeChanged();
}
