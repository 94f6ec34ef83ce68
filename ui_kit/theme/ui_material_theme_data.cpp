/*
 * Translates a kit theme into the values that Qt's own widgets need. fromTheme() reads colours,
 * text styles and units from the theme and fills one plain struct; palette() then maps the colour
 * roles of that struct onto QPalette. The result is a snapshot, so a different theme needs a new
 * struct.
 */
#include "theme/ui_material_theme_data.h"

#include "theme/ui_theme.h"

UiMaterialThemeData UiMaterialThemeData::fromTheme(const UiTheme &theme)
{
    const UiColorScheme &scheme = theme.colorScheme();
    const UiTextStyles &styles = theme.textStyles();
    // Lengths are multiples of these scaled units. At scale 1.5, u1 is 3 and u2 is 7.5, which
    // gives a scroll bar 6 thick and tool tip padding of 15 by 7.5.
    const double u1 = theme.size().u1();
    const double u2 = theme.size().u2();
    const QColor regular = scheme.text().regular();
    // Taken straight from the palette; it is the same colour as the main shade of the accent set.
    const QColor accentBase = QColor::fromRgba(scheme.colors().accentBase);
    // Gives every text role the regular text colour, whatever colour the kit style carries. The
    // tool tip's style below does not pass through here and keeps its own.
    auto text = [&](const UiTextStyle &style) { return style.merge({.color = regular}); };

    // Two entries are easy to misread: error is the muted background and onError the red drawn on
    // it, and bodyMedium has its font size replaced by a fixed 12.
    return UiMaterialThemeData{
        .brightness = scheme.brightness(),
        .primaryColor = accentBase,
        .primarySwatch = scheme.accent().toMaterialColor(),
        .colorScheme =
            {
                .primary = accentBase,
                .onPrimary = scheme.colorWhite(),
                .secondary = scheme.text().secondary(),
                .onSecondary = regular,
                .error = QColor::fromRgba(scheme.colors().errorBackground),
                .onError = QColor::fromRgba(scheme.colors().redBase),
                .surface = scheme.bg().pageColor(),
                .onSurface = regular,
                .primaryContainer = scheme.bg().pageColor(),
                .onPrimaryContainer = regular,
            },
        .textTheme =
            {
                .displayLarge = text(styles.value18()),
                .displayMedium = text(styles.inputValue().regular),
                .displaySmall = text(styles.value12()),
                .headlineLarge = text(styles.header().large),
                .headlineMedium = text(styles.header().medium),
                .headlineSmall = text(styles.header().small),
                .titleLarge = text(styles.subtitle().large),
                .titleMedium = text(styles.subtitle().medium),
                .titleSmall = text(styles.subtitle().small),
                .bodyLarge = text(styles.body().large),
                .bodyMedium = text(styles.body().medium.merge({.fontSize = 12})),
                .bodySmall = text(styles.body().small),
                .labelLarge = text(styles.button().standard),
                .labelMedium = text(styles.button().medium),
                .labelSmall = text(styles.button().mini),
            },
        .scrollbar =
            {
                .thickness = 2 * u1,
                .hoveredThickness = 3 * u1,
                .thumbColor = scheme.lines().line1,
                .draggedThumbColor = scheme.lines().line2,
                .crossAxisMargin = 2 * u1,
            },
        .drawer =
            {
                .background = scheme.bg().overlayColor(),
                .scrim = QColor::fromRgbF(0, 0, 0, 0.4f),
                .elevation = 2,
            },
        .tooltip =
            {
                .padding = QMarginsF(2 * u2, u2, 2 * u2, u2),
                .background = scheme.bg().overlayColor(),
                .border = theme.doubleBorder(),
                .textStyle = styles.value12(),
                .waitDuration = std::chrono::seconds(1),
            },
    };
}

QPalette UiMaterialThemeData::palette() const
{
    // Roles not set below keep the values of a default-constructed QPalette.
    QPalette result;
    // setColor() without a colour group writes the active, inactive and disabled groups alike, so
    // disabled widgets get no dimmed colours from this palette.
    result.setColor(QPalette::Window, colorScheme.surface);
    result.setColor(QPalette::WindowText, colorScheme.onSurface);
    // Input fields and buttons share the window's surface colour, so they do not stand out by
    // background alone.
    result.setColor(QPalette::Base, colorScheme.surface);
    result.setColor(QPalette::Text, colorScheme.onSurface);
    result.setColor(QPalette::Button, colorScheme.surface);
    result.setColor(QPalette::ButtonText, colorScheme.onSurface);
    result.setColor(QPalette::Highlight, colorScheme.primary);
    result.setColor(QPalette::HighlightedText, colorScheme.onPrimary);
    // Read from the tool tip data rather than the surface role, so that Qt's tool tips match the
    // overlay background.
    result.setColor(QPalette::ToolTipBase, tooltip.background);
    result.setColor(QPalette::ToolTipText, colorScheme.onSurface);
    return result;
}
