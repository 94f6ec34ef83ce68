#pragma once

#include <QRegularExpression>
#include <QString>

// The expression of `pattern`, compiled once per thread. For patterns built from what a reply
// holds (a version text, a callback's name), which cannot be static: compiling an expression
// costs far more than matching a device's short text with it, and a fleet's devices give the
// same few patterns over and over. Each thread keeps the patterns it compiled last, a bounded
// number of them.
QRegularExpression compiledExpression(const QString &pattern);
