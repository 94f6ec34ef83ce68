// The kit's rules and value groups: the room they take at each theme scale and where their
// lines and texts land in it.

#include "theme/ui_theme_provider.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/text/ui_text.h"
#include "ui_components/value_group/ui_value_group.h"

#include <QFontInfo>
#include <QImage>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks the size hints of rules and value groups, then renders rules or reads child geometry to
// see where lines and texts land. Each test builds a widget, hands it to `add`, which parents it
// to the shared window and shows it, and then measures it. Rule tests that vary the scale set it
// on the window's provider before building the widget, while value groups receive a theme
// directly. `shot` and `painted` turn a rendered widget into pixel positions that can be compared
// with arithmetic on the theme's units.
class DividersValueGroupsTest : public testing::Test {
protected:
    DividersValueGroupsTest() { provider = new UiThemeProvider(&window, UiTheme::light(1)); }

    template <typename W>
    W *add(W *widget, QSize size = {})
    {
        // Parenting comes before the size hint is read, because the divider factories take no
        // theme and their hints must follow the window's. `setParent` also hides the widget, so
        // `show` has to come after it.
        widget->setParent(&window);
        // A default `QSize` is invalid and selects the hint, while a size with a zero side still
        // counts as valid and is used as given.
        widget->resize(size.isValid() ? size : widget->sizeHint());
        widget->show();
        window.resize(400, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return widget;
    }
    // Read from the controller at each call, so `line1` and the unit sizes follow an earlier
    // `setTheme` in the same test.
    UiThemePtr theme() const { return provider->controller()->theme(); }
    QColor line1() const { return theme()->colorScheme().lines().line1; }
    // The widget alone on a transparent image.
    static QImage shot(QWidget *widget)
    {
        QImage image(widget->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // `DrawChildren` alone leaves out the window background, so pixels that nothing paints
        // stay transparent.
        widget->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }
    // The places along a row or a column where the image holds `color`.
    static std::vector<int> painted(const QImage &image, QColor color, int at, Qt::Orientation along)
    {
        std::vector<int> places;
        const int length = along == Qt::Horizontal ? image.width() : image.height();
        for (int i = 0; i < length; ++i) {
            const QPoint point = along == Qt::Horizontal ? QPoint(i, at) : QPoint(at, i);
            // The match is exact, so a blended or antialiased pixel is not counted.
            if (image.pixelColor(point) == color)
                places.push_back(i);
        }
        return places;
    }

    QWidget window;
    UiThemeProvider *provider;
};

TEST_F(DividersValueGroupsTest, RulesTakeTheirPaddingAcrossTheLineAtEveryScale)
{
    struct Case {
        double scale;
        // A factory rather than a finished widget, so that each rule is built after its row's
        // scale is set.
        std::function<UiDivider *()> make;
        QSize hint; // a horizontal rule's width is free: 0
    };
    // Each hint is the 1 px line plus padding on both sides. At scale 1, 3·u2 is 15, giving 15 + 1
    // + 15 = 31; at 1.5 it is 22.5, giving 45 + 1 = 46. An explicit padding of 4 gives 4 + 1 + 4 =
    // 9.
    const Case cases[] = {
        {1, [] { return UiDivider::horizontal(0); }, {0, 1}},
        {1, [] { return UiDivider::horizontal(std::nullopt); }, {0, 31}}, // 3·u2 above and below
        {1.5, [] { return UiDivider::horizontal(std::nullopt); }, {0, 46}},
        {1, [] { return UiDivider::horizontal(4); }, {0, 9}},
        {1, [] { return UiDivider::vertical(20); }, {31, 20}}, // 3·u2 left and right
        {1.5, [] { return UiDivider::vertical(20); }, {46, 20}},
        {1, [] { return UiDivider::vertical(12, std::nullopt, 0); }, {1, 12}},
    };
    for (const Case &c : cases) {
        provider->controller()->setTheme(UiTheme::light(c.scale));
        UiDivider *rule = add(c.make());
        EXPECT_EQ(rule->sizeHint(), c.hint) << c.scale;
        EXPECT_EQ(rule->minimumSizeHint(), c.hint) << "never squeezed";
        delete rule;
    }
}

TEST_F(DividersValueGroupsTest, ARuleIsOnePixelInTheMiddleOfItsPadding)
{
    // The width is passed explicitly because a horizontal rule hints 0, which would leave no
    // column to sample. With 15 px of padding above, rows 0 to 14 are empty and the line is row
    // 15.
    auto *across = add(UiDivider::horizontal(std::nullopt), {100, 31});
    EXPECT_EQ(painted(shot(across), line1(), 50, Qt::Vertical), std::vector{15});
    const QColor red(Qt::red);
    auto *upright = add(UiDivider::vertical(20, red), {31, 20});
    const QImage image = shot(upright);
    EXPECT_EQ(painted(image, red, 10, Qt::Horizontal), std::vector{15}) << "in its own colour";
    EXPECT_EQ(painted(image, red, 15, Qt::Vertical).size(), 20u) << "the whole height";
}

TEST_F(DividersValueGroupsTest, ATitledRuleRunsBeforeAndAfterItsTitleAcrossTheRow)
{
    for (const double scale : {1.0, 1.5}) {
        provider->controller()->setTheme(UiTheme::light(scale));
        const double u2 = theme()->size().u2();
        UiDivider *rule = add(UiDivider::titled(QStringLiteral("Install options")));
        auto *title = rule->findChild<UiText *>();
        ASSERT_TRUE(title);
        const QSize titleSize = title->sizeHint();
        // The title's height takes the place of the 1 px line between the two paddings of 3·u2.
        // Across, 6·u2 is the leading 2·u2 of rule plus 2·u2 of space on each side of the title;
        // the trailing rule adds nothing to the hint.
        EXPECT_EQ(rule->sizeHint().height(), int(std::ceil(6 * u2)) + titleSize.height()) << scale;
        EXPECT_EQ(rule->sizeHint().width(), int(std::ceil(6 * u2)) + titleSize.width()) << scale;
        UiDivider *tight = add(UiDivider::titled(QStringLiteral("Install options"), 0));
        EXPECT_EQ(tight->sizeHint().height(), tight->findChild<UiText *>()->sizeHint().height())
            << "no padding: as high as its title";
        delete tight;

        rule->resize(400, rule->sizeHint().height());
        // Lets pending layout events run before the title's position is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(title->x(), int(std::round(4 * u2))) << "2·u2 of rule, then 2·u2 of space";
        const std::vector<int> line = painted(shot(rule), line1(), rule->height() / 2, Qt::Horizontal);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.front(), 0);
        EXPECT_EQ(line.back(), 399) << "the rest of the row";
        // `QRect::right()` is the last pixel inside the title, so 1 is added to reach the first
        // one after it. At scale 1 the gap starts at x = 10, the title at 20, and the line may
        // resume 10 px past the title.
        const int restStart = title->geometry().right() + 1 + int(std::ceil(2 * u2));
        const auto inGap = [&](int x) { return x >= int(2 * u2) && x < restStart; };
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), inGap)) << "no rule under the title";
        delete rule;
    }
}

TEST_F(DividersValueGroupsTest, AValueGroupsTextsTakeTheirSizesStylesAndStandOnTheBottom)
{
    for (const double scale : {1.0, 1.5}) {
        // The provider stays at scale 1 throughout this test; the group's scale comes from the
        // theme given to its constructor.
        const UiThemePtr scaled = UiTheme::light(scale);
        for (const auto &[size, name] : EnumNames<UiValueGroupSizeEnum>::table) {
            auto *group =
                add(new UiValueGroup(scaled, QStringLiteral("98.7 TH/s"), QStringLiteral("Hashrate"), size));
            const auto texts = group->findChildren<UiText *>();
            // Stops the test before the indexing below, which relies on the value being found
            // ahead of the description.
            ASSERT_EQ(texts.size(), 2) << name;
            const UiText *value = texts[0];
            const UiText *description = texts[1];
            EXPECT_EQ(value->effectiveStyle().fontSize, getValueStyle(size, *scaled).fontSize) << name;
            EXPECT_EQ(description->effectiveStyle().fontSize, getDescriptionStyle(size, *scaled).fontSize)
                << name;
            // The style's font size is unscaled, so it is multiplied here. `pixelSize` returns a
            // whole number, hence the tolerance of half a pixel.
            EXPECT_NEAR(QFontInfo(value->effectiveFont()).pixelSize(),
                        *getValueStyle(size, *scaled).fontSize * scale, 0.5)
                << name << " grows with the scale";
            // The texts are stacked with no spacing: heights add up, and the wider text sets the
            // width.
            EXPECT_EQ(group->sizeHint().height(),
                      value->sizeHint().height() + description->sizeHint().height())
                << name;
            EXPECT_EQ(group->sizeHint().width(),
                      std::max(value->sizeHint().width(), description->sizeHint().width()))
                << name;

            // Taller than needed: the caption at the bottom, the value at the top; narrower: elided.
            group->resize(30, group->sizeHint().height() + 20);
            QCoreApplication::processEvents();
            EXPECT_EQ(value->y(), 0) << name;
            // The 20 px of extra height must fall between the two texts. `bottom()` is inclusive,
            // so touching the lower edge means height - 1.
            EXPECT_EQ(description->geometry().bottom(), group->height() - 1) << name;
            EXPECT_LE(value->width(), 30) << name;
            // Removed at each pass so that groups do not pile up in the shared window, which would
            // otherwise keep them until the test ends.
            delete group;
        }
    }
    auto *alone = add(new UiValueGroup(theme(), QStringLiteral("42"), std::nullopt));
    // With a single text the 20 px of slack must lie above it, unlike the captioned case, where
    // the value stays at y = 0.
    alone->resize(100, alone->sizeHint().height() + 20);
    QCoreApplication::processEvents();
    const UiText *value = alone->findChild<UiText *>();
    EXPECT_EQ(value->geometry().bottom(), alone->height() - 1)
        << "without a caption the value stands on the bottom";
}

} // namespace
