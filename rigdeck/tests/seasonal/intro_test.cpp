/*
 * Checks the intro in two layers: the star field, texts and crawl as plain functions of time or
 * size, and then the whole show in a window on a fake clock. The show plays the line for 9 s and
 * the crawl for 85 s, then fades for 1 s together with its music and calls the completion
 * callback; pressing skip goes straight to the fade.
 */
#include "fake_clock.h"
#include "screens/splash_screen/intro/intro_show.h"

#include <QTest>
#include <gmock/gmock.h>

using namespace std::chrono_literals;

TEST(IntroStarFieldTest, TheStarsAreTheSameEveryTime)
{
    const IntroStarField field({1600, 900});
    ASSERT_EQ(field.stars().size(), 400u);
    const auto &first = field.stars().front();
    // Fixed numbers catch a change of the generated sequence, which comparing two fields from the
    // same build would miss. The tolerances are half a unit of the last decimal given.
    EXPECT_NEAR(first.position.x(), 378.95, 0.005);
    EXPECT_NEAR(first.position.y(), 413.98, 0.005);
    EXPECT_NEAR(first.opacity, 0.830, 0.0005);
    for (const auto &star : field.stars()) {
        EXPECT_TRUE(QRectF(0, 0, 1600, 900).contains(star.position));
        EXPECT_TRUE(star.opacity >= 0.4 && star.opacity < 1.0);
    }
    const IntroStarField again({1600, 900});
    for (size_t i = 0; i < 400; ++i)
        EXPECT_EQ(again.stars()[i].position, field.stars()[i].position);
}

TEST(IntroPartsTest, TheTextsFollowTheirTimeLines)
{
    struct Case {
        std::chrono::milliseconds at;
        double line;
        double titleOpacity;
    };
    // The title's points lie on 1 − (t − 8000) / 4000 once 8 s have passed: 0.75 at 9 s, 0.5 at 10
    // s and 0 at 12 s.
    for (const auto &c : {Case{0ms, 0, 1}, Case{1000ms, 0, 1}, Case{2000ms, 1, 1}, Case{8000ms, 1, 1},
                          Case{9000ms, 0, 0.75}, Case{10000ms, 0, 0.5}, Case{12000ms, 0, 0}}) {
        EXPECT_NEAR(IntroLine::opacity(c.at), c.line, 1e-9) << c.at.count();
        EXPECT_NEAR(IntroTitle::opacity(c.at), c.titleOpacity, 1e-9) << c.at.count();
    }
    EXPECT_GT(IntroLine::opacity(1500ms), 0.5) << "eases out";
    EXPECT_DOUBLE_EQ(IntroTitle::scale(0ms), 1);
    EXPECT_LT(IntroTitle::scale(2000ms), 0.6);
    EXPECT_NEAR(IntroTitle::scale(20000ms), 0, 1e-9);

    const double k = 100;
    EXPECT_DOUBLE_EQ(IntroCrawl::offset(0ms, k), 2.4 * 900);
    EXPECT_DOUBLE_EQ(IntroCrawl::offset(3000ms, k), 2.4 * 900);
    // Halfway through the movement from 3 s to 85 s, the offset is the mean of 2160 and −1800,
    // which is 180, so the crawl runs at an even speed.
    EXPECT_DOUBLE_EQ(IntroCrawl::offset(44000ms, k), (2.4 * 900 - 2 * 900) / 2);
    EXPECT_DOUBLE_EQ(IntroCrawl::offset(85000ms, k), -2 * 900);
}

TEST(IntroPartsTest, TheLineAndTheHeadingCountTheYearsSince1977)
{
    EXPECT_EQ(IntroLine::text(), "A long time ago in a galaxy far,\nfar away....");
    for (const auto &[year, heading] :
         {std::pair{2026, "STAR WARS\n49 ANNIVERSARY"}, std::pair{2027, "STAR WARS\n50 ANNIVERSARY"}})
        EXPECT_EQ(IntroCrawl::heading(year), heading);
}

TEST(IntroPartsTest, TheCrawlBoxIsTiltedBackInPerspective)
{
    const QRectF stage(0, 0, 1600, 900);
    const QRectF box = IntroCrawl::box(stage);
    EXPECT_NEAR(box.width(), 1600 / 1.7, 1e-9);
    EXPECT_DOUBLE_EQ(box.height(), 900);
    // The centre is at 450 − 180 = 270, so the box reaches from −180 to 720 and its top lies above
    // the stage.
    EXPECT_DOUBLE_EQ(box.center().y(), 450 - 900 / 5.0);
    const QTransform perspective = IntroCrawl::perspective(stage);
    const auto widthAt = [&](double y) {
        return perspective.map(QPointF(box.right(), y)).x() - perspective.map(QPointF(box.left(), y)).x();
    };
    EXPECT_NEAR(widthAt(box.bottom()), box.width(), 1e-6) << "the bottom edge stays";
    EXPECT_LT(widthAt(box.center().y()), box.width());
    EXPECT_LT(widthAt(box.top()), widthAt(box.center().y())) << "the top recedes furthest";
    EXPECT_GT(perspective.map(box.topLeft()).y(), box.top()) << "and leans back";
}

namespace {
class IntroShowTest : public testing::Test {
protected:
    IntroShowTest()
    {
        show = new IntroShow([this] { ++completions; }, clock, &window);
        window.resize(1600, 1000);
        // No layout manages the show, so it gets the window's size by hand.
        show->resize(window.size());
        window.show();
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    QWidget window;
    IntroShow *show;
    int completions = 0;
};
} // namespace

TEST_F(IntroShowTest, TheStageIsTheLargest16By9InTheWindow)
{
    EXPECT_DOUBLE_EQ(IntroShow::stageUnit({1600, 1000}), 100);
    // The smaller of width / 16 and height / 9 decides: here 120 against 100, above 100 against
    // about 111.
    EXPECT_DOUBLE_EQ(IntroShow::stageUnit({1920, 900}), 100);
    EXPECT_EQ(show->stageRect(), QRectF(0, 50, 1600, 900));
    // The skip text keeps 16 from the window's edges and not from the stage, which starts at 50.
    EXPECT_EQ(show->skipRect().top(), 16);
    EXPECT_EQ(show->skipRect().right(), 1600 - 16);
}

TEST_F(IntroShowTest, TheLineThenTheCrawlPlayAndTheShowFadesOutAfterIt)
{
    clock->advance(8990ms);
    EXPECT_FALSE(show->crawlShown().value());
    clock->advance(20ms);
    EXPECT_TRUE(show->crawlShown().value());
    clock->advance(84900ms);
    EXPECT_FALSE(show->isFading());
    clock->advance(200ms);
    EXPECT_TRUE(show->isFading());
    clock->advance(500ms);
    // The crawl ended at 94000 ms and the clock is at 94610, so about 0.39 of the fade is left.
    EXPECT_NEAR(show->fadeValue(), 0.4, 0.05);
    EXPECT_NEAR(show->musicVolume(), show->fadeValue(), 0.05);
    EXPECT_EQ(completions, 0);
    clock->advance(600ms);
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(show->musicVolume(), 0);
}

TEST_F(IntroShowTest, PressingSkipDuringTheLineEndsTheShowOneSecondLater)
{
    clock->advance(3s);
    EXPECT_DOUBLE_EQ(show->musicVolume(), 1);
    QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(show->width() / 2, show->height() / 2));
    EXPECT_FALSE(show->isFading()) << "only the skip text skips";
    QTest::mouseClick(show, Qt::LeftButton, {}, show->skipRect().center().toPoint());
    EXPECT_TRUE(show->isFading());
    clock->advance(990ms);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(show->musicVolume(), 0.05);
    QTest::mouseClick(show, Qt::LeftButton, {}, show->skipRect().center().toPoint());
    // 1010 ms after the first press. Had the second press restarted the fade, it would be only 20
    // ms in and completions still 0.
    clock->advance(20ms);
    EXPECT_EQ(completions, 1) << "a second press does not start it again";
    EXPECT_FALSE(show->crawlShown().value());
}

TEST_F(IntroShowTest, AWipedShowLetsWhatLiesBelowShow)
{
    const auto centreOf = [this] { return show->grab().toImage().pixelColor(800, 500); };
    window.setStyleSheet(QStringLiteral("background: red"));
    EXPECT_EQ(centreOf(), QColor(Qt::black));
    show->fadeOut();
    // 15 ms before the end of the fade the show still exists but is nearly transparent, so the red
    // window has to come through.
    clock->advance(985ms);
    EXPECT_LE(show->fadeValue(), 0.02);
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixelColor(800, 100), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(800, 900), QColor(Qt::red));
}

TEST_F(IntroShowTest, NothingOfAShowThatIsGoneRunsOn)
{
    clock->advance(10s);
    // Deleting a child also takes it off its Qt parent, so the window does not delete it again.
    delete show;
    EXPECT_EQ(clock->pendingCount(), 0u);
    // Goes to 110 s, past the 95 s at which the show would have completed.
    clock->advance(100s);
    EXPECT_EQ(completions, 0);
}
