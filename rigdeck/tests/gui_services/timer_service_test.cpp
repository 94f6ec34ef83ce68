/*
 * Checks which handlers a tick runs and in what order, and that the process-wide ticker exists
 * once and is gone after disposal.
 */
#include "app_services/timer_service/timer_service.h"

#include <gmock/gmock.h>

TEST(TimerServiceTest, RunsTheHandlersOfEveryPeriodThatDividesTheTick)
{
    TimerService timer;
    std::vector<std::string> ran;
    for (const int period : {3600, 1, 15, 60})
        timer.addHandler([&ran, period] { ran.push_back(std::to_string(period)); }, period);
    timer.addHandler([&ran] { ran.push_back("1b"); }, 1);
    const auto removed = timer.addHandler([&ran] { ran.push_back("removed"); }, 15);
    timer.removeHandler(removed, 15);
    timer.addHandler([&ran] { ran.push_back("0"); }, 0); // no period below a second

    // 7200 is a multiple of all four periods. Groups run in the order their period was first
    // added, and "0" follows "1b" because it joins the one-second group.
    timer.tick(7200);
    EXPECT_THAT(ran, testing::ElementsAre("3600", "1", "1b", "0", "15", "60"));
    ran.clear();
    timer.tick(7201);
    EXPECT_THAT(ran, testing::ElementsAre("1", "1b", "0"));
}

TEST(TimerServiceTest, OneProcessWideTickerUntilItIsDisposed)
{
    TimerService &first = TimerService::initialize();
    EXPECT_EQ(&TimerService::initialize(), &first);
    TimerService::dispose();
    EXPECT_EQ(TimerService::instance(), nullptr);
    TimerService::dispose(); // twice is harmless
}
