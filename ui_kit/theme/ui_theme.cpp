/*
 * Assembles themes from a colour scheme, default shadows and scaled size units, and finds the one
 * that applies to a widget. Lookup goes through the nearest provider's controller, so it gives the
 * theme current at the time of the call. What is derived from a theme is either computed on each
 * call, as the border is, or cached in the object, as the data for Qt's own widgets is.
 */
#include "theme/ui_theme.h"

#include "theme/ui_material_theme_data.h"
#include "theme/ui_theme_provider.h"

#include <stdexcept>

UiTheme::UiTheme(QString name, UiColorScheme colorScheme, UiShadow shadow, UiSize size,
                 UiTextStyles textStyles)
    : _name(std::move(name)), _colorScheme(std::move(colorScheme)), _textStyles(textStyles), _size(size),
      _shadow(std::move(shadow))
{ }

UiThemePtr UiTheme::light(double x)
{
    // Scaling starts from the default units 2 and 5: x = 1.5 gives units 3 and 7.5 and a text
    // scale of 1.5.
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
    return std::make_shared<UiTheme>(QStringLiteral("blue_night"), UiColorScheme::blueNight(), UiShadow(),
                                     defaultSize.scale(x));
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
    // The new address is the point: a controller given this copy sees another theme and notifies,
    // though the values are equal.
    return std::make_shared<UiTheme>(_name, _colorScheme, _shadow, _size, _textStyles);
}

DoubleBorder UiTheme::doubleBorder() const
{
    // Only the radius follows the scale (2 * 2 = 4 at scale 1); the widths and the gap stay fixed.
    return DoubleBorder{
        .inset = 0,
        .borderRadius = UiBorderRadius::circular(2 * _size.u1()),
        .outerWidth = 3,
        .innerWidth = 1,
        .gap = -1,
        .outerColor = _colorScheme.bg().pageColor(),
        .innerColor = _colorScheme.lines().line1,
    };
}

const UiMaterialThemeData &UiTheme::toMaterialThemeData() const
{
    if (!_materialThemeData)
        _materialThemeData =
            std::make_shared<const UiMaterialThemeData>(UiMaterialThemeData::fromTheme(*this));
    // The reference is good only while this theme lives, so keep a UiThemePtr to it as long as the
    // data is used.
    return *_materialThemeData;
}
