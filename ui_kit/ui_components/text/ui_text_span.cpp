/*
 * Flattens a tree of styled pieces into one string and, when asked, the style runs over it. Both
 * results come from the same walk, a piece's own text before its children, so run positions fit
 * the plain text.
 */
#include "ui_components/text/ui_text_span.h"

namespace {

void collect(const UiTextSpan &span, const UiTextStyle &outer, QString &text,
             std::vector<UiTextSpan::Run> *runs)
{
    const UiTextStyle style = span.style ? outer.merge(*span.style) : outer;
    // A run starts at the length gathered so far: "ab" with a child "cde" gives start 0, length 2
    // and start 2, length 3.
    if (runs && !span.text.isEmpty())
        runs->push_back({int(text.size()), int(span.text.size()), style});
    text += span.text;
    for (const UiTextSpan &child : span.children)
        collect(child, style, text, runs);
}

} // namespace

QString UiTextSpan::toPlainText() const
{
    QString text;
    collect(*this, {}, text, nullptr);
    return text;
}

std::vector<UiTextSpan::Run> UiTextSpan::runs(const UiTextStyle &base) const
{
    QString text;
    std::vector<Run> result;
    collect(*this, base, text, &result);
    return result;
}
