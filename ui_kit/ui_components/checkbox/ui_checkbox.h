#pragma once

#include "support/ui_action_colors.h"
#include "support/ui_icons.h"
#include "support/ui_tappable.h"

#include <optional>

// What the checkbox's inner square shows in one state.
struct UiCheckboxLook {
    QColor fill;
    std::optional<UiBorderSide> border; // width 0 is a hairline
    std::optional<UiIconGlyph> glyph;
    QColor glyphColor;

    bool operator==(const UiCheckboxLook &) const = default;
};

// The inner square of a checkbox whose value is true, false or absent (mixed).
UiCheckboxLook checkboxLook(const UiTheme &theme, std::optional<bool> value, bool enabled, bool hovered);
// Paints a checkbox centred in `rect` as the widget paints itself (list delegates use it).
void paintCheckbox(QPainter &painter, const UiTheme &theme, const QRectF &rect, std::optional<bool> value,
                   bool enabled, bool hovered);

// A three-state checkbox. A click or Space/Enter released on it toggles it (mixed becomes
// checked) and reports the new value; a disabled checkbox ignores both.
class UiCheckbox : public UiTappable {
    Q_OBJECT

public:
    explicit UiCheckbox(std::optional<bool> value = false, QWidget *parent = nullptr);

    std::optional<bool> value() const { return _value; }
    // The owner's value; the box shows it from now on.
    void setValue(std::optional<bool> value);
    // The side of the outer square; 4·u2 when absent.
    void setSide(std::optional<double> side);
    void setMouseCursor(std::optional<Qt::CursorShape> cursor);

    QSize sizeHint() const override;

signals:
    void changed(std::optional<bool> value);

protected:
    void tapped() override;
    void paintEvent(QPaintEvent *event) override;

private:
    double side() const;

    std::optional<bool> _value;
    std::optional<double> _side;
};
