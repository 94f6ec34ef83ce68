#pragma once

#include <QColor>
#include <QPointF>
#include <vector>

struct UiBoxShadow {
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    double spreadRadius = 0;

    bool operator==(const UiBoxShadow &) const = default;
};

// The shadow lists of the kit: `panel` under dialogs, notifications and panels, `menu` under
// popover menus.
struct UiShadow {
    std::vector<UiBoxShadow> panel{
        {QColor::fromRgbF(0, 0, 0, 0.08f), QPointF(0, 8), 20},
        {QColor::fromRgbF(0, 0, 0, 0.04f), QPointF(0, 4), 32},
    };
    std::vector<UiBoxShadow> menu{
        {QColor::fromRgbF(0, 0, 0, 0.1f), QPointF(0, 0), 12},
    };
};
