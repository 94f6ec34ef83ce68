/*
 * Checks the text styles against the fonts that are really loaded: that listed styles find their
 * own face at the right size, that characters set side by side keep their plain widths, and that
 * merging and scaling give the expected fields. Two tests walk the list from allStyles(); the
 * later ones check single values.
 */
#include "theme/ui_text_styles.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

// The list is kept by hand: a style added to UiTextStyles is covered by the loops below only after
// it gets a line here. The pairs hold copies, so they outlive the local s.
std::vector<std::pair<const char *, UiTextStyle>> allStyles()
{
    const UiTextStyles s;
    return {
        {"header.large", s.header().large},
        {"header.medium", s.header().medium},
        {"header.small", s.header().small},
        {"subtitle.large", s.subtitle().large},
        {"subtitle.medium", s.subtitle().medium},
        {"subtitle.small", s.subtitle().small},
        {"body.large", s.body().large},
        {"body.medium", s.body().medium},
        {"body.small", s.body().small},
        {"button.standard", s.button().standard},
        {"button.medium", s.button().medium},
        {"button.small", s.button().small},
        {"button.mini", s.button().mini},
        {"tag.medium", s.tag().medium},
        {"tag.small", s.tag().small},
        {"tag.mini", s.tag().mini},
        {"inputLabel", s.inputLabel().regular},
        {"inputValue", s.inputValue().regular},
        {"value24", s.value24()},
        {"value18", s.value18()},
        {"value12", s.value12()},
        {"value11", s.value11()},
        {"caption10", s.caption10()},
        {"caption9", s.caption9()},
        {"bold14", s.bold14()},
        {"bold13", s.bold13()},
        {"bold13Even", s.bold13Even()},
        {"bold12", s.bold12()},
        {"medium12", s.medium12()},
    };
}

TEST(UiTextStyles, EveryStyleResolvesToAShippedFace)
{
    for (const auto &[name, style] : allStyles()) {
        const QFont font = style.font(1.0);
        // The face can be empty and the next lines dereference it, so a style without one must end
        // the test here.
        ASSERT_TRUE(style.face) << name;
        EXPECT_TRUE(QFontDatabase::hasFamily(style.face->family())) << name;
        // Qt quietly substitutes another font for a missing family. QFontInfo reports the font
        // really matched, while QFont would just repeat the family asked for.
        EXPECT_EQ(QFontInfo(font).family(), style.face->family()) << name;
        EXPECT_NEAR(QFontInfo(font).pixelSize(), *style.fontSize, 0.5) << name;
    }
    // A combination of axes without a cut of its own: the nearest weight at the default width.
    const UiTextStyle uncut{.fontSize = 12, .face = UiFontFace{.wght = 650, .wdth = 75}};
    EXPECT_EQ(QFontInfo(uncut.font(1.0)).family(), "RobotoFlex 700 100");
    EXPECT_EQ((UiFontFace{.wght = 300}).fallbackFamily(), "RobotoFlex 400 100");
}

TEST(UiTextStyles, EveryStyleShowsTextAsTyped)
{
    // The faces pull some pairs together, "//" enough to read as one slash in a URL.
    for (const auto &[name, style] : allStyles()) {
        const QFontMetricsF metrics(style.font(1.0));
        // With pair kerning the string would come out narrower than the sum of its characters.
        EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral("://")),
                    metrics.horizontalAdvance(QStringLiteral(":")) +
                        2 * metrics.horizontalAdvance(QStringLiteral("/")),
                    0.01)
            << name;
    }
}

TEST(UiTextStyles, SizesAxesAndLineHeights)
{
    const UiTextStyles s;
    EXPECT_EQ(s.body().small, s.body().medium.merge({.fontSize = 12}));
    EXPECT_EQ(s.tag().medium, s.subtitle().medium);
    EXPECT_EQ(s.subtitle().small.face, (UiFontFace{.wght = 700, .wdth = 25, .ytde = -20}));
    EXPECT_EQ(s.caption9().face, (UiFontFace{.wght = 700, .wdth = 63, .xtra = 400}));
    EXPECT_EQ(s.value12().letterSpacing, 0.12);
    EXPECT_DOUBLE_EQ(*s.inputValue().regular.lineHeight(1.0), 18);
    // The line height scales with the theme and is not rounded: 26 × 0.75 = 19.5.
    EXPECT_DOUBLE_EQ(*s.value24().lineHeight(0.75), 19.5);
}

TEST(UiTextStyle, MergeLetsTheOverridingFieldsWin)
{
    const UiTextStyle base{.fontSize = 14, .height = 1.5, .color = QColor(Qt::red)};
    // The overriding style leaves height unset, which must not clear the 1.5 of the base.
    const UiTextStyle merged = base.merge({.fontSize = 10, .color = QColor(Qt::blue)});
    EXPECT_EQ(merged.fontSize, 10);
    EXPECT_EQ(merged.height, 1.5);
    EXPECT_EQ(merged.color, QColor(Qt::blue));
}

TEST(UiTextStyle, FontScalesWithTheTheme)
{
    const UiTextStyle style = UiTextStyles().bold14();
    EXPECT_NEAR(QFontInfo(style.font(1.5)).pixelSize(), 21, 0.5);
    // 14 × 0.75 is 10.5 px. QFont holds pixel sizes as whole numbers, so the half is checked
    // through the point size, turned back at 96 dots and 72 points to the inch.
    EXPECT_NEAR(style.font(0.75).pointSizeF() * 96 / 72, 10.5, 0.01);
}

} // namespace
