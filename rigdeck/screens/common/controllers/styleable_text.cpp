/*
 * Cuts a text into styled and plain spans by running the patterns as one alternation over it, then
 * looking up a definition for each piece found. The children's texts joined give the whole text
 * again: "a{x}b" with a pattern for {x} becomes "a", "{x}" and "b". Without definitions the text
 * goes into the root span itself.
 */
#include "screens/common/controllers/styleable_text.h"

#include <QStringList>

namespace styleable_text {

namespace {

QRegularExpression withoutCase(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

// Matches against the whole text rather than the piece alone, so that a pattern that looks at its
// surroundings still finds it. The pointer leads into `definitions`.
const TextPartStyleDefinition *definitionOf(const QString &piece, const QString &text,
                                            const std::vector<TextPartStyleDefinition> &definitions)
{
    for (const TextPartStyleDefinition &definition : definitions) {
        auto matches = withoutCase(definition.pattern.pattern()).globalMatch(text);
        while (matches.hasNext()) {
            if (matches.next().captured() == piece)
                return &definition;
        }
    }
    return nullptr;
}

} // namespace

UiTextSpan buildTextSpan(const QString &text, const std::vector<TextPartStyleDefinition> &definitions)
{
    UiTextSpan span;
    if (definitions.empty()) {
        span.text = text;
        return span;
    }
    QStringList patterns;
    for (const TextPartStyleDefinition &definition : definitions)
        patterns << definition.pattern.pattern();
    const QRegularExpression combined = withoutCase(patterns.join(QLatin1Char('|')));
    qsizetype at = 0;
    auto matches = combined.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // An empty match would only add an empty span.
        if (match.capturedLength() == 0)
            continue;
        if (match.capturedStart() > at)
            span.children.push_back({.text = text.mid(at, match.capturedStart() - at)});
        const QString piece = match.captured();
        const TextPartStyleDefinition *definition = definitionOf(piece, text, definitions);
        span.children.push_back(
            {.text = piece, .style = definition ? std::optional(definition->style()) : std::nullopt});
        at = match.capturedEnd();
    }
    if (at < text.size())
        span.children.push_back({.text = text.mid(at)});
    return span;
}

} // namespace styleable_text
