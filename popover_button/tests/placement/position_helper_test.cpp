#include "position_helper.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

constexpr QSizeF kScreen{800, 600};
constexpr PopoverCornerRadii kRadii{6, 6, 6, 6};

// A button by its top-left corner and size; the helper takes its centre.
PositionHelper helperFor(QPointF buttonTopLeft, QSizeF button, QSizeF content, PopoverAlignment alignment,
                         QPointF offset = {})
{
    return PositionHelper{
        .screenSize = kScreen,
        .contentSize = content,
        .buttonPosition = buttonTopLeft + QPointF(button.width(), button.height()) / 2,
        .buttonSize = button,
        .alignment = alignment,
        .offset = offset,
        .radii = kRadii,
        .outlineWidth = 1,
    };
}

struct PlacementCase {
    const char *name;
    PositionHelper helper;
    MenuPositionCalculationResult expected;
    QRectF expectedMenu;
};

void PrintTo(const PlacementCase &c, std::ostream *os)
{
    *os << c.name;
}

class Placement : public testing::TestWithParam<PlacementCase> { };

TEST_P(Placement, PlacesTheMenuBoxAndTheMenuInIt)
{
    const PlacementCase &c = GetParam();
    const MenuPositionCalculationResult result = c.helper.getMenuOffset();
    EXPECT_EQ(result.offset, c.expected.offset);
    EXPECT_EQ(result.size, c.expected.size);
    EXPECT_EQ(result.alignment, c.expected.alignment);
    EXPECT_DOUBLE_EQ(result.arrowShift, c.expected.arrowShift);
    EXPECT_EQ(c.helper.menuRect(result), c.expectedMenu);
}

INSTANTIATE_TEST_SUITE_P(
    PositionHelper, Placement,
    testing::Values(
        PlacementCase{"below_to_the_right_with_offset",
                      helperFor({100, 100}, {80, 30}, {200, 100}, PopoverAlignment::bottomRight(), {3, 4}),
                      {{103, 134}, {681, 450}, PopoverAlignment::bottomRight(), 3},
                      {103, 134, 200, 100}},
        // No room below the button: it opens above, and the offset is not applied.
        PlacementCase{"flips_above_near_the_bottom",
                      helperFor({500, 540}, {80, 30}, {200, 100}, PopoverAlignment::bottomLeft(), {3, 4}),
                      {{8, 8}, {572, 532}, PopoverAlignment::topLeft(), -3},
                      {380, 440, 200, 100}},
        PlacementCase{"flips_below_near_the_top",
                      helperFor({100, 20}, {80, 30}, {200, 100}, PopoverAlignment::topRight()),
                      {{100, 50}, {684, 534}, PopoverAlignment::bottomRight(), 0},
                      {100, 50, 200, 100}},
        // Extending to the left from a button too near the left edge: kept 8 from the edge at
        // full width; the shift tells the arrow how far the menu moved.
        PlacementCase{"left_extending_menu_wider_than_the_room_starts_at_8",
                      helperFor({100, 100}, {80, 30}, {300, 100}, PopoverAlignment::bottomLeft(), {0, 4}),
                      {{8, 134}, {300, 450}, PopoverAlignment::bottomLeft(), -128},
                      {8, 134, 300, 100}},
        PlacementCase{"right_extending_menu_from_a_button_at_the_edge_starts_at_8",
                      helperFor({2, 100}, {60, 30}, {200, 100}, PopoverAlignment::bottomRight()),
                      {{8, 130}, {776, 454}, PopoverAlignment::bottomRight(), 6},
                      {8, 130, 200, 100}},
        // Near the right edge a menu is moved left until it ends 8 inside it, whichever way it
        // extends; the shift tells the arrow how far.
        PlacementCase{"right_extending_menu_from_a_button_near_the_right_edge_ends_8_inside",
                      helperFor({700, 100}, {60, 30}, {200, 100}, PopoverAlignment::bottomRight()),
                      {{592, 130}, {200, 454}, PopoverAlignment::bottomRight(), -108},
                      {592, 130, 200, 100}},
        PlacementCase{"left_extending_menu_from_a_button_past_the_right_edge_ends_8_inside",
                      helperFor({780, 100}, {60, 30}, {200, 100}, PopoverAlignment::bottomLeft()),
                      {{8, 130}, {784, 454}, PopoverAlignment::bottomLeft(), 48},
                      {592, 130, 200, 100}},
        // Narrower than the arrow and the corner: moved right by (11 − 10) / 2 + 6.
        PlacementCase{"narrow_button_moves_the_menu_clear_of_the_corner",
                      helperFor({100, 100}, {10, 30}, {200, 100}, PopoverAlignment::bottomRight()),
                      {{106.5, 130}, {677.5, 454}, PopoverAlignment::bottomRight(), 0},
                      {106.5, 130, 200, 100}},
        PlacementCase{"not_measured_takes_the_whole_window",
                      helperFor({100, 100}, {80, 30}, {0, 100}, PopoverAlignment::bottomLeft()),
                      {{0, 0}, kScreen, PopoverAlignment::bottomLeft(), 0},
                      {800, 0, 0, 100}},
        PlacementCase{"centred_vertically_never_flips",
                      helperFor({100, 550}, {80, 30}, {200, 100}, {1, 0}),
                      {{100, 8}, {684, 69}, {1, 0}, 0},
                      {100, 8, 200, 69}},
        // Its top lies below the point that would centre it: it flips, into the room above.
        PlacementCase{"taller_than_the_room_below_flips",
                      helperFor({100, 100}, {80, 30}, {200, 590}, PopoverAlignment::bottomRight()),
                      {{100, 8}, {684, 92}, PopoverAlignment::topRight(), 0},
                      {100, 8, 200, 92}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PositionHelper, TallMenuSettlesWhereItIsLeastSqueezed)
{
    // Measured in the window it flips above into 92 pixels; measured there it fits below, and
    // below it is limited to the 454 pixels left, which it keeps.
    PositionHelper helper = helperFor({100, 100}, {80, 30}, {}, PopoverAlignment::bottomRight());
    const MenuPositionCalculationResult result = helper.settle({200, 590});
    EXPECT_EQ(result.alignment, PopoverAlignment::bottomRight());
    EXPECT_EQ(helper.contentSize, QSizeF(200, 454));
    EXPECT_EQ(helper.menuRect(result), QRectF(100, 130, 200, 454));
}

TEST(PositionHelper, TallMenuAboveAButtonNearTheBottomTakesTheRoomAbove)
{
    // A toolbar button near the window's bottom, a menu offset towards it as menu buttons are:
    // measured at the 536 pixels above the button, the menu fits there and keeps them, rather
    // than being squeezed into the 14 pixels below.
    PositionHelper helper = helperFor({300, 540}, {80, 30}, {}, PopoverAlignment::topLeft(), QPointF(0, 4));
    const MenuPositionCalculationResult result = helper.settle({200, 900});
    EXPECT_EQ(result.alignment, PopoverAlignment::topLeft());
    EXPECT_EQ(helper.contentSize, QSizeF(200, 536));
    EXPECT_EQ(helper.menuRect(result), QRectF(180, 8, 200, 536));
}

TEST(PositionHelper, ArrowPointsAtTheButtonCentreAfterAShift)
{
    PositionHelper helper =
        helperFor({100, 100}, {80, 30}, {300, 100}, PopoverAlignment::bottomLeft(), {0, 4});
    const MenuPositionCalculationResult result = helper.getMenuOffset();
    const QPointF arrow = helper.getArrowPosition(result.alignment, 0 - result.arrowShift);
    const QRectF menu = helper.menuRect(result);
    EXPECT_DOUBLE_EQ(menu.left() + arrow.x() + 5.5, helper.buttonPosition.x());
    EXPECT_DOUBLE_EQ(arrow.y(), 0);

    helper = helperFor({2, 100}, {60, 30}, {200, 100}, PopoverAlignment::bottomRight());
    const MenuPositionCalculationResult right = helper.getMenuOffset();
    const QPointF rightArrow = helper.getArrowPosition(right.alignment, 0 - right.arrowShift);
    EXPECT_DOUBLE_EQ(helper.menuRect(right).left() + rightArrow.x() + 5.5, 32);

    // Moved left from the right edge.
    helper = helperFor({740, 100}, {40, 30}, {200, 100}, PopoverAlignment::bottomRight());
    const MenuPositionCalculationResult atEdge = helper.getMenuOffset();
    const QPointF edgeArrow = helper.getArrowPosition(atEdge.alignment, 0 - atEdge.arrowShift);
    EXPECT_DOUBLE_EQ(helper.menuRect(atEdge).left() + edgeArrow.x() + 5.5, 760);
}

TEST(PositionHelper, LargeNegativeArrowOffsetPinsTheArrowAtTheAlignedEdge)
{
    PositionHelper helper = helperFor({300, 100}, {80, 30}, {200, 100}, PopoverAlignment::bottomLeft());
    helper.arrowMargin = 5;
    // Right-hand limit for a menu extending to the left: 200 − 2 × (5 + 6 + 1).
    EXPECT_EQ(helper.getArrowPosition(PopoverAlignment::bottomLeft(), -800), QPointF(176, 0));
    // Left-hand limit for one extending to the right, pointing down from above its button.
    EXPECT_EQ(helper.getArrowPosition(PopoverAlignment::topRight(), -800), QPointF(11, 89));
}

TEST(PositionHelper, MenuPaddingLeavesTheArrowRoomOnTheButtonSide)
{
    const PositionHelper helper{};
    EXPECT_EQ(helper.getMenuPadding(PopoverAlignment::bottomLeft()), QMarginsF(0, 6, 0, 0));
    EXPECT_EQ(helper.getMenuPadding(PopoverAlignment::topRight()), QMarginsF(0, 0, 0, 6));
    EXPECT_EQ(helper.getMenuPadding({1, 0}), QMarginsF());
}

TEST(PositionHelper, CornerRadiusIsTheOneTheAlignmentNames)
{
    const PopoverCornerRadii radii{1, 2, 3, 4};
    EXPECT_EQ(radii.at(PopoverAlignment::topLeft()), 1);
    EXPECT_EQ(radii.at(PopoverAlignment::topRight()), 2);
    EXPECT_EQ(radii.at(PopoverAlignment::bottomRight()), 3);
    EXPECT_EQ(radii.at(PopoverAlignment::bottomLeft()), 4);
    EXPECT_EQ(radii.at(PopoverAlignment::bottomCenter()), 0);
}

} // namespace
