#pragma once

#include "theme/ui_theme.h"

class QWidget;

// Swaps the theme of the whole window at run time: the start-up applies the stored one, the
// seasonal switch a copy of the current one, the appearance settings the chosen one.
class ThemeHelper {
public:
    // Sets `theme` on the theme provider above `context`, when there is one.
    static void setTheme(const QWidget *context, UiThemePtr theme);
};
