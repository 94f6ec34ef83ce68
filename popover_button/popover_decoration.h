#pragma once

#include "position_helper.h"

#include <QColor>
#include <QMargins>
#include <optional>

class QPainter;
class QRectF;

// The menu's box. The module places the box and draws the arrow; how the box itself looks
// (fill, border, shadow) belongs to whoever opens the menu.
class PopoverDecoration {
public:
    struct Border {
        QColor color;
        double width = 1;
    };

    virtual ~PopoverDecoration() = default;

    // The fill, which the arrow takes too.
    virtual QColor color() const = 0;
    // The border on the arrow's side, which the arrow's outline continues.
    virtual std::optional<Border> border() const = 0;
    virtual PopoverCornerRadii radii() const = 0;
    // Room the painting needs around the box (shadows, an outer border).
    virtual QMargins outsets() const = 0;
    virtual void paint(QPainter &painter, const QRectF &box) const = 0;
};

// A transparent rectangle: no fill, border, corners or shadow.
class PlainPopoverDecoration : public PopoverDecoration {
public:
    QColor color() const override { return Qt::transparent; }
    std::optional<Border> border() const override { return std::nullopt; }
    PopoverCornerRadii radii() const override { return {}; }
    QMargins outsets() const override { return {}; }
    void paint(QPainter &, const QRectF &) const override { }
};
