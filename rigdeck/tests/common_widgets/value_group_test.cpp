/*
 * Checks how a value group turns a description into text, a font, geometry and pixels, first
 * through the static functions of AppValueGroupPainter and then through the AppValueGroup widget.
 * The painter functions get all they need as arguments, so those tests build no widget. The width
 * of 21 that recurs here is the divider with the space on both sides of it. The last two tests
 * place a widget in a window for what the painter alone can't show: its size hint, taps, tooltip
 * and a child standing in for the value.
 */
#include "screens/common/value_group/app_value_group.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Shared by the tests below, whose pixel numbers hold for scale 1. As a namespace-scope object it
// is built outside any test body, so building it must not rely on a test's setup.
const UiThemePtr theme = UiTheme::light(1);

TEST(AppValueGroupTest, ValueTextShowsUnitsOnlyBesideAValue)
{
    struct Case {
        std::optional<QString> value;
        std::optional<QString> units;
        QString shown;
    };
    // The units need a real value beside them: a missing value becomes "--", and a value that
    // already reads "--" counts as missing too, so " W" is dropped in both cases.
    const Case cases[] = {
        {QStringLiteral("1450"), QStringLiteral(" W"), QStringLiteral("1450 W")},
        {QStringLiteral("1450"), std::nullopt, QStringLiteral("1450")},
        {std::nullopt, QStringLiteral(" W"), QStringLiteral("--")},
        {QStringLiteral("--"), QStringLiteral(" W"), QStringLiteral("--")},
        {QString(), QStringLiteral(" W"), QStringLiteral(" W")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppValueGroupPainter::valueText({.value = c.value, .valueUnits = c.units}), c.shown)
            << c.shown.toStdString();
}

TEST(AppValueGroupTest, AFittedValueShrinksToItsPlaceAndAnyOtherKeepsItsStyle)
{
    const QString value = QStringLiteral("199.00 TH/s");
    // Measuring the text in the unfitted style first makes the rooms below relative to the font in
    // use, so the test doesn't depend on which fonts are installed.
    const QFont style = getValueStyle(AppValueGroupSizeEnum::small, *theme).font(1);
    const double natural = QFontMetricsF(style).horizontalAdvance(value);
    // One room with 10 to spare and two that are too narrow, so both the untouched and the
    // shrunken font are covered.
    for (const double room : {natural + 10, natural / 2, natural / 3}) {
        const AppListItemDescription fitted{
            .value = value, .size = AppValueGroupSizeEnum::small, .fitValue = true};
        const QFont font = AppValueGroupPainter::valueFont(*theme, fitted, room);
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(value), room) << room;
        if (room > natural)
            EXPECT_EQ(font, style) << "a value with room keeps its size";
        AppListItemDescription plain = fitted;
        plain.fitValue = false;
        // Without fitValue the font stays the same even at a third of the needed width; a value
        // that is too long is then left to eliding.
        EXPECT_EQ(AppValueGroupPainter::valueFont(*theme, plain, room), style) << room;
    }
}

TEST(AppValueGroupTest, HeightFollowsTheScale)
{
    EXPECT_DOUBLE_EQ(AppValueGroup::getHeight(*UiTheme::light(1)), 35);
    // 35 * 0.75 = 26.25, so the height is not rounded to whole pixels.
    EXPECT_DOUBLE_EQ(AppValueGroup::getHeight(*UiTheme::dark(0.75)), 26.25);
}

TEST(AppValueGroupTest, DividerIsLongerWithALabelAndAbsentWhenHidden)
{
    // Starts at 10 rather than 0 to show that the geometry is in the rectangle's own coordinates:
    // 10 + 10 puts the divider at 20, and 20 + 1 + 10 puts the value at 31.
    const QRectF rect(10, 0, 200, 35);
    struct Case {
        std::optional<QString> label;
        bool hideDivider;
        std::optional<double> length;
    };
    const Case cases[] = {
        {QStringLiteral("Power"), false, 25},
        {std::nullopt, false, 15},
        {QStringLiteral("Power"), true, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto geometry = AppValueGroupPainter::layout(
            *theme, {.value = QStringLiteral("1"), .label = c.label}, {.hideDivider = c.hideDivider}, rect);
        // Has to be an ASSERT: the lines below dereference the divider, which must not happen when
        // the layout left it out.
        ASSERT_EQ(geometry.divider.has_value(), c.length.has_value());
        if (!c.length)
            continue;
        EXPECT_DOUBLE_EQ(geometry.divider->height(), *c.length);
        EXPECT_DOUBLE_EQ(geometry.divider->width(), 1);
        EXPECT_DOUBLE_EQ(geometry.divider->left(), 20); // 2 u2 of space before it
        // Both lengths are centred on the height of 35: 25 runs from 5 to 30, and 15 from 10 to
        // 25.
        EXPECT_DOUBLE_EQ(geometry.divider->center().y(), 17.5);
        EXPECT_DOUBLE_EQ(geometry.value.left(), 31); // and 2 u2 after it
    }
}

TEST(AppValueGroupTest, ReverseOrderPutsTheLabelAboveTheValue)
{
    const AppListItemDescription description{
        .value = QStringLiteral("42"), .label = QStringLiteral("Fans"), .icon = lineIcon(0xEB96)};
    const QRectF rect(0, 0, 200, 35);
    const auto normal = AppValueGroupPainter::layout(*theme, description, {}, rect);
    const auto reversed =
        AppValueGroupPainter::layout(*theme, description, {.reverseValueOrder = true}, rect);
    EXPECT_LT(normal.value.top(), normal.label->top());
    EXPECT_GT(reversed.value.top(), reversed.label->top());
    // The icon and a gap of u1 come before the label on its row.
    EXPECT_DOUBLE_EQ(reversed.icon->width(), 10);
    // The icon's width of 10 and a gap of 2.
    EXPECT_DOUBLE_EQ(reversed.label->left() - reversed.icon->left(), 12);
    EXPECT_DOUBLE_EQ(reversed.icon->center().y(), reversed.label->center().y());
}

TEST(AppValueGroupTest, WidthIsFixedOrFollowsTheContent)
{
    const AppListItemDescription longValue{.value = QStringLiteral("123456789 TH/s"),
                                           .label = QStringLiteral("Hashrate")};
    AppListItemDescription fixed = longValue;
    fixed.fixedWidth = 60;
    // A fixed width is the whole width: the divider is shown here, yet its 21 is not added.
    EXPECT_DOUBLE_EQ(AppValueGroupPainter::width(*theme, fixed, {}), 60);

    const double bare = AppValueGroupPainter::width(*theme, longValue, {.hideDivider = true});
    // Showing the divider adds 10 + 1 + 10 to the content's width.
    EXPECT_DOUBLE_EQ(AppValueGroupPainter::width(*theme, longValue, {}), bare + 21);
    AppListItemDescription shorter = longValue;
    shorter.value = QStringLiteral("1");
    // Strictly less, which also proves that the long value and not the label set the width of
    // bare.
    EXPECT_LT(AppValueGroupPainter::width(*theme, shorter, {.hideDivider = true}), bare);
    // The label sets the width when it is the wider line.
    EXPECT_GT(AppValueGroupPainter::width(*theme, shorter, {.hideDivider = true}), 20);

    // Without a fixed width or expansion the column keeps to its content; with either it fills.
    const QRectF wide(0, 0, 400, 35);
    EXPECT_DOUBLE_EQ(
        AppValueGroupPainter::layout(*theme, longValue, {.hideDivider = true}, wide).value.width(), bare);
    EXPECT_DOUBLE_EQ(
        AppValueGroupPainter::layout(*theme, longValue, {.hideDivider = true, .expanded = true}, wide)
            .value.width(),
        400);
    // The label is measured this time, since a fixed width must stretch its line as well as the
    // value's.
    fixed.fixedWidth = 400;
    EXPECT_DOUBLE_EQ(AppValueGroupPainter::layout(*theme, fixed, {.hideDivider = true}, wide).label->width(),
                     400);
}

TEST(AppValueGroupTest, PaintsTheValueInItsColourAndElidesIt)
{
    const QColor red(0xE4, 0x4E, 0x53);
    const AppListItemDescription description{.value = QStringLiteral("88888888888888888888888"),
                                             .label = QStringLiteral("Temp"),
                                             .valueColor = red};
    // 40 columns wider than the rectangle painted into, so text that runs over its edge lands on
    // white pixels that can be counted.
    QImage image(120, 35, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        AppValueGroupPainter::paint(painter, *theme, description, {}, QRectF(0, 0, 80, 35));
    }
    int redInside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (x >= 80 && pixel != Qt::white)
                ++outside;
            // Only exact matches count, as smoothed glyph edges blend red with white; hence the
            // low threshold below.
            if (x < 80 && pixel == red)
                ++redInside;
        }
    EXPECT_GT(redInside, 10);
    EXPECT_EQ(outside, 0); // nothing is painted past the group's rectangle
    // With a label the divider stands at x 10 and runs from y 5 to 30, so this pixel lies on it.
    EXPECT_EQ(image.pixelColor(10, 17), theme->colorScheme().lines().line1);
}

TEST(AppValueGroupTest, WidgetTapsAndShowsItsTooltip)
{
    QWidget window;
    window.resize(300, 80);
    int taps = 0;
    auto *group = new AppValueGroup({.value = QStringLiteral("7"),
                                     .label = QStringLiteral("Boards"),
                                     .tooltip = QStringLiteral("Hash boards"),
                                     .fixedWidth = 90,
                                     .onTap = [&] { ++taps; }},
                                    {}, &window);
    group->setTheme(theme);
    // No layout manages the group, so it has to be given its size by hand; the mouse positions
    // below rely on it being 90 by 35.
    group->resize(group->sizeHint());
    window.show();
    EXPECT_EQ(group->sizeHint(), QSize(90, 35));
    EXPECT_EQ(group->toolTip(), QStringLiteral("Hash boards"));
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_EQ(taps, 1);
    // A press that ends outside the group is no tap.
    QTest::mousePress(group, Qt::LeftButton, {}, QPoint(60, 10));
    // x 200 is past the group's width of 90 but still within the window.
    QTest::mouseRelease(group, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(taps, 1);
}

TEST(AppValueGroupTest, AValueWidgetStandsInTheValuesPlace)
{
    QWidget window;
    auto *group = new AppValueGroup({.label = QStringLiteral("State")}, {}, &window);
    group->setTheme(theme);
    auto *child = new QWidget;
    child->setFixedSize(30, 12);
    // The child is made without a parent; the group becomes its parent here and so deletes it.
    group->setValueWidget(child);
    group->resize(group->sizeHint());
    // A lower bound only, because the label may be wider than the child's 30.
    EXPECT_GE(group->sizeHint().width(), 21 + 30);
    EXPECT_EQ(child->parentWidget(), group);
    // The child starts where a painted value would, after the divider and its spaces.
    EXPECT_EQ(child->x(), 21);
}

} // namespace
