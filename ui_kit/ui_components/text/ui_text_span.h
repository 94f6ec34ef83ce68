#pragma once

#include "theme/ui_text_style.h"

#include <QString>
#include <optional>
#include <vector>

// A piece of rich text: its own text followed by its children, each piece in its style merged
// over the styles of the pieces that hold it (the outermost merged over the text view's).
struct UiTextSpan {
    QString text;
    std::optional<UiTextStyle> style;
    std::vector<UiTextSpan> children;

    // A stretch of the whole text in one resolved style.
    struct Run {
        int start;
        int length;
        UiTextStyle style;
    };

    // The whole text, pieces in order.
    QString toPlainText() const;
    // The styled stretches of toPlainText(), each style merged over `base`; empty pieces are left
    // out.
    std::vector<Run> runs(const UiTextStyle &base) const;

    bool operator==(const UiTextSpan &) const = default;
};
