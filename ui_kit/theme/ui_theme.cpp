#include "theme/ui_theme.h"

#include "theme/ui_material_theme_data.h"
#include "theme/ui_theme_provider.h"

#include <stdexcept>

UiTheme::UiTheme(QString name, UiColorScheme colorScheme, UiShadow shadow, UiSize size,
                 UiTextStyles textStyles)
    : m_name(std::move(name)), m_colorScheme(std::move(colorScheme)), m_textStyles(textStyles),
      m_size(size), m_shadow(std::move(shadow))
{
}

UiThemePtr UiTheme::light(double x)
{
    return std::make_shared<UiTheme>(QStringLiteral("light"), UiColorScheme::light(), UiShadow(),
                                     defaultSize.scale(x));
}

UiThemePtr UiTheme::dark(double x)
{
    return std::make_shared<UiTheme>(QStringLiteral("dark"), UiColorScheme::dark(), UiShadow(),
                                     defaultSize.scale(x));
}

UiThemePtr UiTheme::blueNight(double x)
{
    return std::make_shared<UiTheme>(QStringLiteral("blue_night"), UiColorScheme::blueNight(),
                                     UiShadow(), defaultSize.scale(x));
}

UiThemePtr UiTheme::of(const QWidget *widget)
{
    if (const UiThemeController *controller = UiThemeProvider::of(widget))
        return controller->theme();
    throw std::runtime_error("UiTheme requested but not provided. Please make sure "
                             "UiThemeProvider exists in Widget Tree");
}

UiThemePtr UiTheme::copyWith() const
{
    return std::make_shared<UiTheme>(m_name, m_colorScheme, m_shadow, m_size, m_textStyles);
}

DoubleBorder UiTheme::doubleBorder() const
{
    return DoubleBorder{
        .inset = 0,
        .borderRadius = UiBorderRadius::circular(2 * m_size.u1()),
        .outerWidth = 3,
        .innerWidth = 1,
        .gap = -1,
        .outerColor = m_colorScheme.bg().pageColor(),
        .innerColor = m_colorScheme.lines().line1,
    };
}

const UiMaterialThemeData &UiTheme::toMaterialThemeData() const
{
    if (!m_materialThemeData)
        m_materialThemeData =
            std::make_shared<const UiMaterialThemeData>(UiMaterialThemeData::fromTheme(*this));
    return *m_materialThemeData;
}
