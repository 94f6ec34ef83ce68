#pragma once

#include "support/ui_icons.h"
#include "support/ui_layout_units.h"
#include "support/ui_themed_widget.h"
#include "theme/ui_color_set.h"
#include "ui_extensions/ui_border_radius.h"

#include <optional>

class UiText;

// The header of a control container: an icon in a tinted square, a title with an optional
// subtitle, and a control at the end (a switch, a button).
class UiControlContainerContent : public UiThemedWidget {
    Q_OBJECT

public:
    // Takes ownership of `trailing`.
    UiControlContainerContent(UiIconGlyph icon, const QString &title, QWidget *trailing,
                              QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle);
    void setIcon(UiIconGlyph icon);
    void setColorSet(std::optional<UiColorSet> colorSet);
    // The corners of the header's background: those of the frame it fills.
    void setBackgroundRadius(const UiBorderRadius &radius);

    QColor backgroundColor() const;
    QColor iconBoxColor() const;
    QColor iconColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    class IconBox;

    void applyTheme();

    std::optional<UiColorSet> _colorSet;
    UiBorderRadius _backgroundRadius;
    IconBox *_iconBox;
    UiText *_title;
    UiText *_subtitle;
    UiLayoutUnits _units;
};
