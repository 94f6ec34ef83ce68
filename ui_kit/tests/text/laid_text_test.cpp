// A kept layout is found again only for its own text, font and width: a list cell narrowed by a
// resized column, or a label drawn in a bolder font, must not be drawn from the layout of another.

#include "support/ui_laid_text.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

TEST(UiLaidText, KeptPerTextFontAndWidth)
{
    QFont font;
    font.setPixelSize(13);
    QFont bold = font;
    bold.setBold(true);
    const QString label = QStringLiteral("Antminer S19j Pro+ hydro");
    const double natural = QFontMetricsF(font).horizontalAdvance(label);

    EXPECT_EQ(uiKeptLaidText(label, font, natural * 2).text(), label);
    const QStaticText &narrow = uiKeptLaidText(label, font, natural / 2);
    EXPECT_TRUE(narrow.text().endsWith(QChar(0x2026))) << narrow.text().toStdString();
    EXPECT_LE(narrow.size().width(), natural / 2 + 0.5);
    EXPECT_EQ(uiKeptLaidText(label, font, natural * 2).text(), label);

    const QStaticText &boldWide = uiKeptLaidText(label, bold, natural * 2);
    EXPECT_GT(boldWide.size().width(), uiKeptLaidText(label, font, natural * 2).size().width());
}
