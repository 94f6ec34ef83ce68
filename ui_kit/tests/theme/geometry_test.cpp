/*
 * Checks the shapes behind borders: which corners stay round when controls are joined in a group,
 * where the two lines of a double border run, and how a rounded rectangle copes with radii too
 * large for it. The cases are independent and need no window, as they look at values and painter
 * paths.
 */
#include "effects/double_border.h"
#include "theme/ui_theme.h"
#include "ui_extensions/ui_border_radius.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoveBorderRadiusByGroupAlign, SquaresTheCornersSharedWithNeighbours)
{
    const UiBorderRadius r = UiBorderRadius::circular(6);
    struct Case {
        const char *name;
        std::optional<UiAlignment> alignment;
        UiBorderRadius expected;
    };
    // The four radii run clockwise from the top left, so {6, 0, 0, 6} keeps the two left corners.
    // Corner alignments, like no alignment, leave the radii as they are.
    const Case cases[] = {
        {"none", std::nullopt, r},
        {"center left", UiAlignment::centerLeft(), {6, 0, 0, 6}},
        {"center right", UiAlignment::centerRight(), {0, 6, 6, 0}},
        {"top center", UiAlignment::topCenter(), {6, 6, 0, 0}},
        {"bottom center", UiAlignment::bottomCenter(), {0, 0, 6, 6}},
        {"center", UiAlignment::center(), {0, 0, 0, 0}},
        {"top left", UiAlignment::topLeft(), r},
        {"top right", UiAlignment::topRight(), r},
        {"bottom left", UiAlignment::bottomLeft(), r},
        {"bottom right", UiAlignment::bottomRight(), r},
    };
    for (const Case &c : cases)
        EXPECT_EQ(removeBorderRadiusByGroupAlign(r, c.alignment), c.expected) << c.name;
}

TEST(DoubleBorder, GeometryOfTheKitConfiguration)
{
    const UiThemePtr theme = UiTheme::light(1);
    const DoubleBorder border = theme->doubleBorder();
    EXPECT_EQ(border.dimensions(), QMarginsF(3, 3, 3, 3));
    EXPECT_EQ(border.outerColor, theme->colorScheme().bg().pageColor());
    EXPECT_EQ(border.innerColor, theme->colorScheme().lines().line1);

    const QRectF rect(0, 0, 100, 40);
    EXPECT_EQ(border.getOuterPath(rect).boundingRect(), rect);
    // Deflated by outer width + gap − 1 = 1 on every side.
    EXPECT_EQ(border.getInnerPath(rect).boundingRect(), QRectF(1, 1, 98, 38));

    // The unscaled widths are 3 and 1 and the gap is −1, so the deflation above is 3 − 1 − 1 = 1.
    // The gap doubles with its sign.
    const DoubleBorder doubled = border.scale(2);
    EXPECT_DOUBLE_EQ(doubled.outerWidth, 6);
    EXPECT_DOUBLE_EQ(doubled.innerWidth, 2);
    EXPECT_DOUBLE_EQ(doubled.gap, -2);
    EXPECT_EQ(doubled.borderRadius, UiBorderRadius::circular(4 * theme->size().u1()));
    EXPECT_EQ(doubled.outerColor, border.outerColor);
}

TEST(RoundedRectPath, ShrinksRadiiThatDoNotFit)
{
    // Two radii of 40 need 80 in a height of 20, where at most 10 fits. (1, 1) is about 12.7 from
    // the corner's centre (10, 10) and so lies outside; with square corners it would be inside.
    const QPainterPath pill = roundedRectPath(QRectF(0, 0, 100, 20), UiBorderRadius::circular(40));
    EXPECT_EQ(pill.boundingRect(), QRectF(0, 0, 100, 20));
    EXPECT_FALSE(pill.contains(QPointF(1, 1)));
    EXPECT_TRUE(pill.contains(QPointF(10, 10)));
}

} // namespace
