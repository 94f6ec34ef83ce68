/*
 * Picks the colour set for a status out of the given theme's scheme, so a status follows the
 * theme.
 */
#include "theme/ui_status.h"

#include "theme/ui_theme.h"

UiColorSet uiStatusColorSet(UiStatus status, const UiTheme &theme)
{
    const UiColorScheme &scheme = theme.colorScheme();
    switch (status) {
    case UiStatus::standard:
        return scheme.standardSetOf(scheme.neutral());
    case UiStatus::info:
        return scheme.neutral();
    case UiStatus::primary:
        return scheme.accent();
    case UiStatus::success:
        return scheme.success();
    case UiStatus::warning:
        return scheme.warning();
    case UiStatus::error:
        return scheme.error();
    }
    // Reached only by a value that is none of the enumerators, since each of them returns above.
    return scheme.neutral();
}
