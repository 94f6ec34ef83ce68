#include "util/compiled_expression.h"

#include <QHash>

namespace {
// Patterns a thread keeps; past them it starts again, so that texts that differ at every
// device cost no more than compiling each.
constexpr qsizetype keptPatterns = 64;
} // namespace

QRegularExpression compiledExpression(const QString &pattern)
{
    thread_local QHash<QString, QRegularExpression> compiled;
    if (const auto found = compiled.constFind(pattern); found != compiled.constEnd())
        return *found;
    if (compiled.size() >= keptPatterns)
        compiled.clear();
    QRegularExpression expression(pattern);
    expression.optimize();
    return compiled.insert(pattern, expression).value();
}
