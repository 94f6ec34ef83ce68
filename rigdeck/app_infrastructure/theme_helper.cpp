/*
 * Passes a theme to the controller found from a widget; without one, nothing happens.
 */
#include "app_infrastructure/theme_helper.h"

#include "theme/ui_theme_provider.h"

void ThemeHelper::setTheme(const QWidget *context, UiThemePtr theme)
{
    if (auto *controller = UiThemeProvider::of(context))
        controller->setTheme(std::move(theme));
}
