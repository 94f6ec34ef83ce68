#include "fake_clock.h"
#include "fake_window_manager.h"
#include "screens/splash_screen/splash_screen_provider.h"
#include "shell_scope.h"
#include "theme/ui_theme_provider.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// Counts the starts and stops of the window's own services.
class CountingSetup : public ServicesSetup {
public:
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
    ~SplashProviderTest() override { await(provider->shutDown()); }

    bool splashShown() const { return provider->splashLayer() != nullptr; }
    // Plays the splash on its clock while the queued calls of the provider run.
    void play(std::chrono::milliseconds duration)
    {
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
    play(1600ms); // 2/3 s, then 1 s to the end
    EXPECT_TRUE(splashShown());
    play(200ms);
    ASSERT_TRUE(waitUntil([&] { return !splashShown(); }));

    // Shown again over the running application, it plays its whole animation.
    SplashScreenProvider::showSplashScreen();
    EXPECT_TRUE(splashShown());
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
    RigdeckApp *first = provider->app();

    await(SplashScreenProvider::restartApp());
    EXPECT_EQ(disposals, 1);
    EXPECT_TRUE(splashShown());
    EXPECT_FALSE(provider->isServicesConfigured().value());
    ASSERT_TRUE(waitUntil([&] { return provider->isServicesConfigured().value(); }));
    EXPECT_EQ(setups, 2);
    EXPECT_NE(provider->app(), first);
    // The warm-up's subject went back and forth; the warm-up itself never ran (nobody here runs it).
    EXPECT_THAT(warmUpHistory, testing::ElementsAre(true, false, true));
    play(4s);
    EXPECT_TRUE(waitUntil([&] { return !splashShown(); }));
}
