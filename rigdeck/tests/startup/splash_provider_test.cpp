/*
 * Checks when the splash screen may leave, what a restart does to the window's services, and which
 * splash and music a start date brings. The fixture drives a SplashScreenProvider by hand through
 * the warmUp subject and a fake clock. The app exists only after warmUp turns true; its services
 * are then set up, and the splash goes once its animation has also run out on that clock. Counters
 * shared by every services object show how often setup and disposal ran. The active egg and the
 * SeasonalScenes hooks outlive a single test, so the tests that set them put them back at their
 * end.
 */
#include "app_infrastructure/seasonal_scenes.h"
#include "app_infrastructure/seasonal_theme.h"
#include "app_infrastructure/theme_helper.h"
#include "fake_clock.h"
#include "fake_window_manager.h"
#include "screens/common/widgets/app_logo.h"
#include "screens/splash_screen/app_splash_screen.h"
#include "screens/splash_screen/intro/intro_show.h"
#include "screens/splash_screen/seasonal_scenes_setup.h"
#include "screens/splash_screen/window_root.h"
#include "shell_scope.h"
#include "theme/ui_theme_provider.h"

#include <QTest>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// Counts the starts and stops of the window's own services.
class CountingSetup : public ServicesSetup {
public:
    // Keeps references, not copies, so the objects built before and after a restart add to the
    // same totals. The counters must outlive every instance.
    CountingSetup(int &setups, int &disposals) : _setups(setups), _disposals(disposals) { }
    QCoro::Task<void> setup() override
    {
        ++_setups;
        co_return;
    }
    QCoro::Task<void> dispose() override
    {
        ++_disposals;
        co_return;
    }

private:
    int &_setups;
    int &_disposals;
};

class SplashProviderTest : public testing::Test {
protected:
    SplashProviderTest()
    {
        scope.engine.reset(); // the application starts its own
        new UiThemeProvider(&root, UiTheme::dark(1.0));
        // The provider calls the outer function whenever it needs a new app, and a restart
        // therefore gets a fresh CountingSetup as well. Both lambdas capture the fixture.
        provider = new SplashScreenProvider(
            warmUp, windows, clock,
            [this](const std::function<void()> &onServicesConfigured) {
                return new RigdeckApp(onServicesConfigured, [this](auto) {
                    return std::make_shared<CountingSetup>(setups, disposals);
                });
            },
            &root);
        provider->resize(1280, 832);
        warmUpValues = warmUp.listen([this](bool done) { warmUpHistory.push_back(done); });
    }
    // Waits for the shutdown in the destructor body, while the counters, clock and subject that
    // the provider and its services refer to still exist; members are destroyed only after it.
    ~SplashProviderTest() override { await(provider->shutDown()); }

    bool splashShown() const { return provider->splashLayer() != nullptr; }
    // Plays the splash on its clock while the queued calls of the provider run.
    void play(std::chrono::milliseconds duration)
    {
        // Moves in steps of 100 ms, so a duration that is no multiple of it is rounded up: 250 ms
        // would play 300 ms. The event loop gets a turn after each step, letting queued work see
        // that time before the next one.
        for (auto played = 0ms; played < duration; played += 100ms) {
            clock->advance(100ms);
            spin(1ms);
        }
    }

    ShellScope scope;
    StreamSubject<bool> warmUp{false};
    std::vector<bool> warmUpHistory;
    Subscription warmUpValues;
    FakeWindowManager windows;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // Declared after the subject, windows and clock, so it is destroyed before them.
    QWidget root;
    SplashScreenProvider *provider;
    int setups = 0;
    int disposals = 0;
};

} // namespace

TEST_F(SplashProviderTest, TheSplashGivesWayOnceTheWarmUpTheServicesAndItsAnimationHaveEnded)
{
    play(4s);
    EXPECT_TRUE(splashShown()); // the animation has stood at 0.8 since 1.9 s: the warm-up still runs
    EXPECT_EQ(provider->app(), nullptr);

    warmUp.add(true);
    ASSERT_TRUE(waitUntil([&] { return provider->isServicesConfigured().value(); }));
    EXPECT_EQ(setups, 1);
    EXPECT_TRUE(splashShown());
    // The remaining 2/3 s + 1 s is about 1.67 s, so the splash must still stand after 1.6 s and be
    // gone after 1.8 s.
    play(1600ms); // 2/3 s, then 1 s to the end
    EXPECT_TRUE(splashShown());
    play(200ms);
    ASSERT_TRUE(waitUntil([&] { return !splashShown(); }));

    // Shown again over the running application, it plays its whole animation.
    SplashScreenProvider::showSplashScreen();
    EXPECT_TRUE(splashShown());
    // Brackets the full length: still shown at 3.4 s, ended by 3.7 s. The unchanged setup count
    // below proves that a replay leaves the services alone.
    play(3400ms);
    EXPECT_TRUE(splashShown());
    play(300ms);
    EXPECT_TRUE(waitUntil([&] { return !splashShown(); }));
    EXPECT_EQ(setups, 1);
}

TEST_F(SplashProviderTest, ARestartStopsEveryServiceAndStartsThemAgainWithoutASecondWarmUp)
{
    warmUp.add(true);
    ASSERT_TRUE(waitUntil([&] { return provider->isServicesConfigured().value(); }));
    // Kept only to compare addresses after the restart; it is not dereferenced.
    RigdeckApp *first = provider->app();

    // What is done while stopped sees the old services gone and the new ones not yet started.
    std::vector<int> whileStopped;
    await(SplashScreenProvider::restartApp([&]() -> QCoro::Task<void> {
        whileStopped = {disposals, setups};
        co_return;
    }));
    EXPECT_THAT(whileStopped, testing::ElementsAre(1, 1));
    EXPECT_EQ(disposals, 1);
    EXPECT_TRUE(splashShown());
    // The flag has to drop here, or the wait below would pass on the first start's value.
    EXPECT_FALSE(provider->isServicesConfigured().value());
    ASSERT_TRUE(waitUntil([&] { return provider->isServicesConfigured().value(); }));
    EXPECT_EQ(setups, 2);
    // The subject began as false, yet the history starts with true: the listener gets changes, not
    // the value held when it subscribed.
    EXPECT_NE(provider->app(), first);
    // The warm-up's subject went back and forth; the warm-up itself never ran (nobody here runs it).
    EXPECT_THAT(warmUpHistory, testing::ElementsAre(true, false, true));
    play(4s);
    EXPECT_TRUE(waitUntil([&] { return !splashShown(); }));
}

TEST(WindowRootTest, TheStartDatesThemeChoosesTheSplashAndTheMusic)
{
    ShellScope scope;
    const auto clock = std::make_shared<FakeClock>();
    installSeasonalScenes(clock);
    int tunes = 0;
    // Set after installSeasonalScenes so that this counter is the hook in force; it counts the
    // tunes asked for and plays nothing.
    SeasonalScenes::newYearMusic() = [&tunes] {
        ++tunes;
        return std::make_unique<QObject>();
    };
    const QDate plainDay(2025, 3, 10);
    struct Case {
        QStringList arguments;
        QDate today;
        std::optional<UiEggEnum> egg;
        bool intro;
        bool music;
    };
    // The date outranks the argument: "sw" brings the intro on a plain day, but on 31 December the
    // new year theme and its music win.
    const Case cases[] = {
        {{}, QDate(2025, 5, 4), UiEggEnum::starWars, true, false},
        {{}, QDate(2025, 12, 24), UiEggEnum::newYear, false, true},
        {{}, QDate(2026, 1, 7), UiEggEnum::newYear, false, true},
        {{}, QDate(2025, 10, 31), UiEggEnum::halloween, false, false},
        {{}, plainDay, std::nullopt, false, false},
        {{QStringLiteral("sw")}, plainDay, UiEggEnum::starWars, true, false},
        {{QStringLiteral("sw")}, QDate(2025, 12, 31), UiEggEnum::newYear, false, true},
    };
    for (const auto &c : cases) {
        const std::string name =
            c.arguments.join(' ').toStdString() + " " + c.today.toString(Qt::ISODate).toStdString();
        // Reset per case, since the hook adds to one counter across the whole loop.
        tunes = 0;
        StreamSubject<bool> warmUp(false);
        FakeWindowManager windows;
        QWidget window;
        SplashScreenProvider *provider =
            buildWindowRoot(window, c.arguments, c.today, warmUp, windows, clock);
        EXPECT_EQ(SeasonalTheme::activeEgg().value(), c.egg) << name;
        EXPECT_EQ(qobject_cast<IntroShow *>(provider->splashLayer()) != nullptr, c.intro) << name;
        // Also fails if a case without the intro has no splash layer at all, as the cast of null
        // gives null.
        EXPECT_EQ(qobject_cast<AppSplashScreen *>(provider->splashLayer()) != nullptr, !c.intro) << name;
        EXPECT_EQ(tunes, c.music ? 1 : 0) << name;
    }
    SeasonalTheme::activeEgg().add(std::nullopt);
    SeasonalScenes::starWarsIntro() = {};
    SeasonalScenes::newYearMusic() = {};
    SeasonalScenes::appScreenBackdrop() = {};
    SeasonalScenes::appScreenOverlay() = {};
}

TEST_F(SplashProviderTest, UnderTheMaySeasonTheLogosFrontImagePlaysTheSplashAgain)
{
    warmUp.add(true);
    play(4s);
    ASSERT_TRUE(waitUntil([&] { return !splashShown(); }));
    // A separate top-level widget outside the provider's tree, so the click on the logo has to
    // reach the provider without going through its parents.
    QWidget header;
    new UiThemeProvider(&header, UiTheme::dark(1.0));
    auto *logo = new AppLogo(&header);
    logo->resize(logo->sizeHint());
    header.show();
    const QSize plain = logo->sizeHint();
    EXPECT_TRUE(logo->frontImageRect().isEmpty()) << "two words only";

    SeasonalTheme::activeEgg().add(UiEggEnum::starWars);
    ThemeHelper::setTheme(&header, UiTheme::dark(1.0)); // as the date check makes every view draw again
    // The hint grows with the artwork, so the logo is resized again before its rectangle is
    // checked and clicked.
    logo->resize(logo->sizeHint());
    EXPECT_EQ(logo->sizeHint().height(), 50);
    EXPECT_GT(logo->sizeHint().width(), plain.width()) << "the artwork reaches past the words";
    const QRect front = logo->frontImageRect();
    ASSERT_FALSE(front.isEmpty());
    EXPECT_TRUE(logo->rect().contains(front));
    QTest::mouseClick(logo, Qt::LeftButton, {}, front.center());
    EXPECT_TRUE(splashShown());
    SeasonalTheme::activeEgg().add(std::nullopt);
}
