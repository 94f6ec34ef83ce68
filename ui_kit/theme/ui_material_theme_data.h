#pragma once

#include "effects/double_border.h"
#include "theme/ui_color_scheme.h"
#include "theme/ui_text_style.h"

#include <QMarginsF>
#include <QPalette>
#include <chrono>

class UiTheme;

// What the theme hands to Qt's own widgets (scroll bars, tool tips, drawers and the default
// colour and text roles), derived once per theme object from its colours, styles and units.
struct UiMaterialThemeData {
    struct ColorRoles {
        QColor primary;
        QColor onPrimary;
        QColor secondary;
        QColor onSecondary;
        QColor error;
        QColor onError;
        QColor surface;
        QColor onSurface;
        QColor primaryContainer;
        QColor onPrimaryContainer;
    };
    struct TextTheme {
        UiTextStyle displayLarge, displayMedium, displaySmall;
        UiTextStyle headlineLarge, headlineMedium, headlineSmall;
        UiTextStyle titleLarge, titleMedium, titleSmall;
        UiTextStyle bodyLarge, bodyMedium, bodySmall;
        UiTextStyle labelLarge, labelMedium, labelSmall;
    };
    struct Scrollbar {
        double thickness;
        double hoveredThickness;
        QColor thumbColor;
        QColor draggedThumbColor;
        double crossAxisMargin;
    };
    struct Drawer {
        QColor background;
        QColor scrim;
        double elevation;
    };
    struct Tooltip {
        QMarginsF padding;
        QColor background;
        DoubleBorder border;
        UiTextStyle textStyle;
        std::chrono::milliseconds waitDuration;
    };

    UiBrightness brightness;
    QColor primaryColor;
    UiMaterialColor primarySwatch;
    ColorRoles colorScheme;
    TextTheme textTheme;
    Scrollbar scrollbar;
    Drawer drawer;
    Tooltip tooltip;

    static UiMaterialThemeData fromTheme(const UiTheme &theme);

    // The colour roles as a Qt palette for the application's own widgets.
    QPalette palette() const;
};
