#pragma once

#include "theme/ui_text_style.h"
#include "ui_components/text/ui_text_span.h"

#include <QRegularExpression>
#include <functional>
#include <vector>

// Pieces of a text that take a style of their own while the user types: each definition's
// pattern marks its pieces, its getter gives their style at the moment the text is drawn.
struct TextPartStyleDefinition {
    QRegularExpression pattern;
    std::function<UiTextStyle()> style;
};

namespace styleable_text {

// The text split by the definitions' patterns (joined, without case): a matched piece takes the
// style of the first definition whose own pattern matches exactly that piece somewhere in the
// text; the rest stays plain.
UiTextSpan buildTextSpan(const QString &text, const std::vector<TextPartStyleDefinition> &definitions);

} // namespace styleable_text
