#pragma once

#include "theme/ui_size.h"

#include <QMarginsF>
#include <functional>
#include <vector>

class QBoxLayout;
class QLayout;
class QSpacerItem;

// The gaps and paddings of a control's layouts, written in the theme's units and set again
// whenever the theme (or its scale) changes. The layouts own the gaps; a control that rebuilds
// a layout starts a new set of units for it.
class UiLayoutUnits {
public:
    using Length = std::function<double(const UiSize &)>;
    using Margins = std::function<QMarginsF(const UiSize &)>;

    // Adds a fixed gap along the layout's direction.
    void addGap(QBoxLayout *layout, Length length);
    void margins(QLayout *layout, Margins margins);

    void apply(const UiSize &size) const;

private:
    struct Gap {
        QBoxLayout *layout;
        QSpacerItem *item;
        Length length;
    };
    struct Padding {
        QLayout *layout;
        Margins margins;
    };
    std::vector<Gap> _gaps;
    std::vector<Padding> _paddings;
};
