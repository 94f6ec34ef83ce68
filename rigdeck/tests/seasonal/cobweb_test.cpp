/*
 * Checks where the cobweb is drawn and when it shakes, by grabbing a black screen and by stepping
 * a fake clock. The season and the hidden flag are shared state outside the fixture, so each
 * change has to be undone.
 */
#include "fake_clock.h"
#include "screens/common/seasonal/app_screen_cobweb.h"
#include "theme/ui_theme_provider.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;

namespace {
class CobwebTest : public testing::Test {
protected:
    CobwebTest()
    {
        new UiThemeProvider(&screen, UiTheme::dark(1.0));
        screen.resize(1280, 832);
        screen.setStyleSheet(QStringLiteral("background: black"));
        SeasonalTheme::activeEgg().add(UiEggEnum::halloween);
    }
    ~CobwebTest() override { SeasonalTheme::activeEgg().add(std::nullopt); }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    QWidget screen;
};
} // namespace

TEST_F(CobwebTest, TheWebHangsInTheTopLeftCornerFadingTowardsTheBottomRight)
{
    auto *web = new AppScreenCobweb(&screen, clock);
    screen.show();
    EXPECT_EQ(web->webRect(), QRectF(-10, -10, 500, 320));
    // The brightest pixel of a patch of the black screen.
    const QImage image = screen.grab().toImage();
    const auto brightest = [&](int x, int y) {
        int most = 0;
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx)
                most = std::max(most, qGray(image.pixel(x + dx, y + dy)));
        return most;
    };
    EXPECT_GT(brightest(40, 40), 100) << "threads near the corner";
    // The patch ends at 486, 306, still inside the web's rectangle, which reaches 490, 310, so it
    // is the mask that keeps it black.
    EXPECT_EQ(brightest(470, 290), 0) << "masked out towards the bottom right";
}

TEST_F(CobwebTest, ItShakesFor750MillisecondsAfterEveryTenSecondsOfStillness)
{
    auto *web = new AppScreenCobweb(&screen, clock);
    screen.show();
    clock->advance(9990ms);
    EXPECT_FALSE(web->isShaking());
    clock->advance(20ms);
    EXPECT_TRUE(web->isShaking());
    clock->advance(100ms);
    EXPECT_NE(web->shakeAngle(), 0);
    clock->advance(650ms);
    EXPECT_FALSE(web->isShaking());
    EXPECT_EQ(web->shakeAngle(), 0);
    // The first shake ended at 10750 ms, so the next is due at 20750. This is 20660; counted from
    // the start of the first shake, the second would already be running.
    clock->advance(9900ms);
    EXPECT_FALSE(web->isShaking());
    clock->advance(200ms);
    EXPECT_TRUE(web->isShaking()) << "and again";

    SeasonalTheme::eggHidden().add(true);
    EXPECT_EQ(clock->pendingCount(), 0u) << "a hidden web waits for nothing";
    // The fixture resets only the egg, so the flag is put back here.
    SeasonalTheme::eggHidden().add(false);
    delete web;
    EXPECT_EQ(clock->pendingCount(), 0u);
}
