#pragma once

#include "support/ui_themed_widget.h"
#include "ui_components/text/ui_text.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace testing_support {

// Whether a text shows every character at its size: the lines it needs at its width, wrapped as
// the kit's texts wrap and each of its style's line height, fit in its height.
inline bool showsWhole(const UiText &text)
{
    const QFont font = text.effectiveFont();
    const double scale = UiThemedWidget::themeAt(&text)->size().scale();
    const double lineHeight = text.effectiveStyle().lineHeight(scale).value_or(QFontMetricsF(font).height());
    QTextLayout layout(text.text(), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(text.width());
        ++lines;
    }
    layout.endLayout();
    return lines * lineHeight <= text.height() + 0.5;
}

} // namespace testing_support
