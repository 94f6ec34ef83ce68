/*
 * Checks the falling snow at three levels. The flake arithmetic runs on scripted random numbers
 * and a scripted millisecond source, so positions can be computed by hand. The counts and colours
 * come from static functions of the app's snow layer. The widgets run on a fake clock that the
 * test advances. Layer tests steer visibility through the shared seasonal subjects, which their
 * fixture puts back afterwards.
 */
#include "fake_clock.h"
#include "screens/common/seasonal/app_screen_snow.h"
#include "screens/common/seasonal/snow.h"
#include "theme/ui_theme_provider.h"

#include <QFontMetricsF>
#include <QTest>
#include <gmock/gmock.h>

#include <cmath>
#include <deque>

using namespace std::chrono_literals;

namespace {

// Counts the paint events a widget receives.
struct PaintCount : QObject {
    // The watched widget must exist first; paints that happened before this point are not counted.
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 or 0. Returning false passes the event on, so the widget still
        // paints itself.
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

// Hands out the given numbers in turn, then 0.5 forever.
struct ScriptedRandom {
    // Copies share one queue through the pointer, so numbers a test appends after handing the
    // source to a field still reach it. It also lets the const call operator pop.
    std::shared_ptr<std::deque<double>> numbers = std::make_shared<std::deque<double>>();
    double operator()() const
    {
        if (numbers->empty())
            return 0.5;
        const double next = numbers->front();
        numbers->pop_front();
        return next;
    }
};

} // namespace

TEST(SnowField, FlakesAreBornInTheAreaAndNeverWearTheFourthGlyph)
{
    int millisecond = 0;
    // The millisecond source gives a new value on each call, so the glyph choice is not stuck on
    // one remainder.
    SnowField field(
        1000, 5, [] { return 0.25; }, [&] { return millisecond++; });
    field.setArea({400, 90});
    field.tick();
    ASSERT_EQ(field.flakes().size(), 1000u);
    std::set<QChar> glyphs;
    for (const SnowBall &flake : field.flakes()) {
        glyphs.insert(flake.character);
        EXPECT_DOUBLE_EQ(flake.radius, 0.25 * 5 + 2);
        EXPECT_DOUBLE_EQ(flake.density, 0.025);
    }
    // A std::set iterates in ascending order, which is why ElementsAre can name the glyphs in
    // sequence.
    EXPECT_THAT(glyphs, testing::ElementsAre(QChar(0x2736), QChar(0x2745), QChar(0x2746)));
}

TEST(SnowField, EachFrameTheAngleGrowsAndEveryFlakeFallsAndDrifts)
{
    ScriptedRandom random;
    *random.numbers = {0.5, 0.5, 0.6, 0.4}; // x, y, radius, density of the only flake
    SnowField field(1, 5, random, [] { return 0; });
    field.setArea({100, 100});
    field.tick();
    // The reference stays on the field's own flake, so after the second tick it reads the moved
    // position.
    const SnowBall &flake = field.flakes().front();
    const double radius = 0.6 * 5 + 2;
    const double density = 0.04;
    EXPECT_DOUBLE_EQ(field.angle(), 0.01);
    // With radius 5 and density 0.04 the first fall is (cos 0.05 + 5) * 0.1, about 0.6. The angle
    // has already grown to 0.01 when the flake moves.
    EXPECT_DOUBLE_EQ(flake.y, 50 + std::abs(std::cos(0.01 + density) + radius) * 0.1);
    EXPECT_DOUBLE_EQ(flake.x, 50 + std::sin(radius) * 2 * 0.1);
    field.tick();
    EXPECT_DOUBLE_EQ(field.angle(), 0.02);
    EXPECT_DOUBLE_EQ(flake.y, 50 + (std::abs(std::cos(0.01 + density) + radius) +
                                    std::abs(std::cos(0.02 + density) + radius)) *
                                       0.1);
}

TEST(SnowField, AFlakeThatFallsOutIsPutBackAlongTheTopAndSnowsAgain)
{
    // Twenty flakes born at the bottom of a tall area, which then shrinks below them.
    ScriptedRandom random;
    // Each flake takes four numbers, x, y, radius and density, so the first tick drains these
    // eighty and the numbers appended later go to the put-backs.
    for (int i = 0; i < 20; ++i)
        random.numbers->insert(random.numbers->end(), {0.5, 0.9999, 0.5, 0.5});
    SnowField field(20, 5, random, [] { return 1; });
    field.setArea({100, 100});
    field.tick();
    field.setArea({100, 10});
    random.numbers->insert(random.numbers->end(), {0.3, 0.3, 0.3}); // the first put-back's x, x, y
    field.tick();
    for (int i = 0; i < 20; ++i) {
        const SnowBall &flake = field.flakes()[i];
        // With height 10, flake 0 lands at -0.3 * 10 = -3, flakes 4, 8, 12 and 16 at 0, and the
        // rest at -10. Exact values hold because a put-back flake does not also fall in that tick.
        const double y = i == 0 ? -3 : (i % 4 != 0 ? -10 : 0); // i mod 20 = 0: a little above
        EXPECT_DOUBLE_EQ(flake.y, y) << i;
        EXPECT_EQ(flake.character, QChar(0x2745));
    }
    EXPECT_DOUBLE_EQ(field.flakes()[0].x, 0.3 * 100 - 0.3 * 10);
    EXPECT_DOUBLE_EQ(field.flakes()[1].x, 0.5 * 100);
    // Those put back above the top fall in again instead of being put back for ever.
    for (int frame = 0; frame < 40; ++frame)
        field.tick();
    // The radius is 0.5 * 5 + 2 = 4.5. Falling about 0.55 a frame, a flake from -10 is near 12
    // after forty frames; one put back every frame would still be at -10.
    for (const SnowBall &flake : field.flakes())
        EXPECT_GT(flake.y, -flake.radius);
}

TEST(SnowField, ANewCountAddsOrRemovesFlakesAndResizesTheOldOnes)
{
    SnowField field(
        10, 5, [] { return 0.5; }, [] { return 2; });
    field.setArea({100, 100});
    field.tick();
    // Takes effect without a tick. An old flake keeps its drawn 0.5 and glyph, while its radius
    // goes from 4.5 to 7.
    field.configure(14, 10);
    ASSERT_EQ(field.flakes().size(), 14u);
    EXPECT_DOUBLE_EQ(field.flakes().front().radius, 0.5 * 10 + 2);
    EXPECT_DOUBLE_EQ(field.flakes().front().density, 0.05 / 3);
    EXPECT_EQ(field.flakes().front().character, QChar(0x2746));
    field.configure(4, 10);
    EXPECT_EQ(field.flakes().size(), 4u);
}

TEST(AppScreenSnowTest, FlakeCountsFollowTheProcessors)
{
    using Band = AppScreenSnow::Band;
    struct Case {
        int processors;
        int header;
        int footer;
    };
    // The counts are 21 and 7 per processor with floors of 200 and 50: four processors would give
    // 84 and 28, so the floors hold, while ten give 210 and 70.
    for (const auto &c : {Case{1, 200, 50}, Case{4, 200, 50}, Case{10, 210, 70}, Case{16, 336, 112}}) {
        EXPECT_EQ(AppScreenSnow::flakeCount(Band::header, c.processors), c.header) << c.processors;
        EXPECT_EQ(AppScreenSnow::flakeCount(Band::footer, c.processors), c.footer) << c.processors;
    }
}

TEST(AppScreenSnowTest, FlakesAreWhiteOrOnALightThemeGreyAtFourFifths)
{
    EXPECT_EQ(AppScreenSnow::flakeColor(*UiTheme::dark(1)), QColor(255, 255, 255, 204));
    EXPECT_EQ(AppScreenSnow::flakeColor(*UiTheme::blueNight(1)), QColor(255, 255, 255, 204));
    const QColor light = AppScreenSnow::flakeColor(*UiTheme::light(1));
    EXPECT_EQ(light.alpha(), 204);
    // 0.8 * 158 + 0.2 * 255 is 177.4; the tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(light.red(), 0.8 * 0x9E + 0.2 * 255, 1);
}

TEST(AppScreenSnowTest, TheGlyphsComeFromDejaVu)
{
    const QFontMetricsF metrics(QFont(QStringLiteral("DejaVu Sans")));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(metrics.inFont(SnowField::glyphs.at(i))) << i;
}

class SeasonalLayerTest : public testing::Test {
protected:
    SeasonalLayerTest()
    {
        new UiThemeProvider(&screen, UiTheme::dark(1.0));
        screen.resize(1280, 832);
    }
    ~SeasonalLayerTest() override
    {
        // Both subjects outlive the test, so they are reset here or the next test would start with
        // this one's season.
        SeasonalTheme::activeEgg().add(std::nullopt);
        SeasonalTheme::eggHidden().add(false);
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    QWidget screen;
};

TEST_F(SeasonalLayerTest, TheSnowFallsInTwoBandsOnlyWhileTheNewYearShowsAndIsNotHidden)
{
    SeasonalTheme::activeEgg().add(UiEggEnum::newYear);
    auto *snow = new AppScreenSnow(&screen, clock, 16);
    // isVisible() also depends on the ancestors, so the window has to be shown before the layer
    // can count as visible.
    screen.show();
    EXPECT_TRUE(snow->isVisible());
    EXPECT_EQ(snow->geometry(), screen.rect());
    EXPECT_TRUE(snow->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(snow->snow(AppScreenSnow::Band::header)->geometry(), QRect(0, 0, 1280, 90));
    EXPECT_EQ(snow->snow(AppScreenSnow::Band::footer)->geometry(), QRect(0, 832 - 50, 1280, 50));
    clock->advance(1s);
    EXPECT_EQ(snow->snow(AppScreenSnow::Band::header)->field().flakes().size(), 336u);
    EXPECT_EQ(snow->snow(AppScreenSnow::Band::footer)->field().flakes().size(), 112u);

    SeasonalTheme::eggHidden().add(true);
    EXPECT_FALSE(snow->isVisible());
    EXPECT_FALSE(snow->snow(AppScreenSnow::Band::header)->isRunning()) << "hidden snow does not move";
    SeasonalTheme::eggHidden().add(false);
    EXPECT_TRUE(snow->snow(AppScreenSnow::Band::header)->isRunning());
    SeasonalTheme::activeEgg().add(UiEggEnum::halloween);
    EXPECT_FALSE(snow->isVisible());

    // Snow must be running again when it is deleted; while hidden it might have no frame pending,
    // and the check would prove nothing.
    SeasonalTheme::activeEgg().add(UiEggEnum::newYear);
    delete snow;
    EXPECT_EQ(clock->pendingCount(), 0u) << "no frame of a snow that is gone";
}

TEST_F(SeasonalLayerTest, FlakesMoveOnEveryFrameAndTheSnowIsPaintedOnEverySecond)
{
    auto *snow = new Snow(40, 5, Qt::white, clock, &screen);
    snow->setGeometry(0, 0, 400, 90);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Drains the paints caused by showing the window, so that the count starts at zero.
    QCoreApplication::processEvents();
    const PaintCount count(snow);
    std::vector<int> paints;
    for (int frame = 1; frame <= 6; ++frame) {
        clock->advance(FakeClock::frame);
        // Repaint requests are queued, so the events must run after each frame for its paint to be
        // counted.
        QCoreApplication::processEvents();
        paints.push_back(count.paints);
    }
    EXPECT_DOUBLE_EQ(snow->field().angle(), 6 * SnowField::angleStep) << "the flakes keep their speed";
    EXPECT_THAT(paints, testing::ElementsAre(0, 1, 1, 2, 2, 3));
}
