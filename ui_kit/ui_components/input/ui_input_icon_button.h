#pragma once

#include "support/ui_icons.h"
#include "support/ui_tappable.h"

#include <functional>

// A small icon at the end of a field (clear, show password): a round highlight under the
// pointer, a click acts. It never takes the focus, so the field keeps it.
class UiInputIconButton : public UiTappable {
    Q_OBJECT

public:
    // Sizes are functions of the theme's units.
    using Length = std::function<double(const UiSize &)>;
    using Colour = std::function<QColor(const UiColorScheme &)>;

    UiInputIconButton(UiIconGlyph glyph, Length iconSize, Colour hoverColor, QWidget *parent = nullptr);

    void setGlyph(UiIconGlyph glyph);
    UiIconGlyph glyph() const { return _glyph; }

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void tapped() override;
    void paintEvent(QPaintEvent *event) override;

private:
    UiIconGlyph _glyph;
    Length _iconSize;
    Colour _hoverColor;
};
