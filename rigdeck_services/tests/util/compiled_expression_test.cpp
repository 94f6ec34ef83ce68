#include "util/compiled_expression.h"

#include <gtest/gtest.h>

TEST(CompiledExpression, EachPatternMatchesAsItsOwnExpressionWhateverTheThreadKeptBefore)
{
    // More patterns than a thread keeps, each asked twice, the second time after all others.
    for (int round = 0; round < 2; ++round)
        for (int version = 0; version < 200; ++version) {
            const QString pattern = QStringLiteral("[ ]?\\(.*%1.*\\)").arg(version);
            const QString type = QStringLiteral("Antminer S19 (v%1) x").arg(version);
            EXPECT_EQ(QString(type).remove(compiledExpression(pattern)), QStringLiteral("Antminer S19 x"))
                << pattern.toStdString();
            EXPECT_EQ(compiledExpression(pattern).pattern(), pattern);
        }
}
