/*
 * Keeps each gap and margin as a function of the theme's size and turns it into whole pixels when
 * applied. Adding only records: a new gap is zero wide until apply() runs. Each run computes from
 * the functions again, so rounding does not build up over scale changes.
 */
#include "support/ui_layout_units.h"

#include <QBoxLayout>
#include <QSpacerItem>
#include <cmath>

void UiLayoutUnits::addGap(QBoxLayout *layout, Length length)
{
    auto *item = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addItem(item);
    // Plain pointers: the layout and its spacer must still exist at each apply().
    _gaps.push_back({layout, item, std::move(length)});
}

void UiLayoutUnits::margins(QLayout *layout, Margins margins)
{
    _paddings.push_back({layout, std::move(margins)});
}

void UiLayoutUnits::apply(const UiSize &size) const
{
    for (const Gap &gap : _gaps) {
        const int length = int(std::round(gap.length(size)));
        const bool row = gap.layout->direction() == QBoxLayout::LeftToRight ||
                         gap.layout->direction() == QBoxLayout::RightToLeft;
        if (row)
            gap.item->changeSize(length, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        else
            gap.item->changeSize(0, length, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // changeSize() does not tell the layout, which would go on using the sizes it has cached.
        gap.layout->invalidate();
    }
    for (const Padding &padding : _paddings) {
        const QMarginsF m = padding.margins(size);
        padding.layout->setContentsMargins(int(std::round(m.left())), int(std::round(m.top())),
                                           int(std::round(m.right())), int(std::round(m.bottom())));
    }
}
