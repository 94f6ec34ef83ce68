#pragma once

#include "effects/double_border.h"
#include "theme/ui_color_scheme.h"
#include "theme/ui_shadow.h"
#include "theme/ui_size.h"
#include "theme/ui_text_styles.h"

#include <QString>
#include <memory>

class QWidget;
class UiTheme;
struct UiMaterialThemeData;

// Themes are shared and compared by identity: swapping in a new object, even an equal copy,
// repaints every control that reads it.
using UiThemePtr = std::shared_ptr<const UiTheme>;

// The look of the GUI: colour scheme, typography, size units and shadows. Immutable apart
// from the cache of the data it derives for Qt's own widgets.
class UiTheme {
public:
    static constexpr UiSize defaultSize{2.0, 5.0, 1.0};

    UiTheme(QString name, UiColorScheme colorScheme, UiShadow shadow, UiSize size,
            UiTextStyles textStyles = {});

    // The three themes of the kit at scale factor x (1 = 100 %).
    static UiThemePtr light(double x);
    static UiThemePtr dark(double x);
    static UiThemePtr blueNight(double x);

    // The theme of the nearest provider above `widget`; throws when there is none.
    static UiThemePtr of(const QWidget *widget);

    // A new object with the same values and an empty cache.
    UiThemePtr copyWith() const;

    const QString &name() const { return _name; }
    const UiColorScheme &colorScheme() const { return _colorScheme; }
    const UiTextStyles &textStyles() const { return _textStyles; }
    const UiSize &size() const { return _size; }
    const UiShadow &shadow() const { return _shadow; }

    // The kit's one double border (tool tips, floating buttons): a thick page-coloured
    // outline around a thin line.
    DoubleBorder doubleBorder() const;

    // Built on first use and kept for the life of this object.
    const UiMaterialThemeData &toMaterialThemeData() const;

private:
    QString _name;
    UiColorScheme _colorScheme;
    UiTextStyles _textStyles;
    UiSize _size;
    UiShadow _shadow;
    mutable std::shared_ptr<const UiMaterialThemeData> _materialThemeData;
};
