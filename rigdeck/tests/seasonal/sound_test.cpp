/*
 * Checks the seasonal music without needing a sound device. The fade is followed by moving a fake
 * clock to chosen moments and reading the player's volume, and the tunes are judged by the samples
 * synthesised from them.
 */
#include "app_services/sound/seasonal_music.h"
#include "app_services/sound/seasonal_tunes.h"
#include "fake_clock.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;

TEST(SeasonalMusic, TheNewYearTuneFadesInHundredStepsFrom15Seconds)
{
    auto clock = std::make_shared<FakeClock>();
    NewYearMusic music(clock);
    EXPECT_DOUBLE_EQ(music.player().volume(), 0.75);
    clock->advance(14999ms);
    EXPECT_DOUBLE_EQ(music.player().volume(), 0.75);
    struct Step {
        std::chrono::milliseconds at;
        double volume;
    };
    // Steps are 50 ms apart and each takes off a hundredth of 0.75: 17500 ms is step 50, giving
    // 0.375, and 19950 ms is step 99, giving 0.0075, after which nothing is pending.
    for (const auto &[at, volume] : {Step{15000ms, 0.75}, Step{15050ms, 0.7425}, Step{17500ms, 0.375},
                                     Step{19900ms, 0.015}, Step{19950ms, 0.0075}}) {
        clock->advance(at - clock->elapsed());
        EXPECT_NEAR(music.player().volume(), volume, 1e-12) << at.count();
    }
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST(SeasonalMusic, NoVolumeStepRunsOnceTheMusicIsGone)
{
    auto clock = std::make_shared<FakeClock>();
    auto music = std::make_unique<NewYearMusic>(clock);
    // 100 ms into the fade, so a step is still waiting when the music is dropped.
    clock->advance(15100ms);
    EXPECT_GT(clock->pendingCount(), 0u);
    music.reset();
    EXPECT_EQ(clock->pendingCount(), 0u);
    clock->advance(10s); // would crash on a step of the dropped player
}

TEST(SeasonalMusic, PlayingWithoutAnAudioDeviceFailsNothing)
{
    TunePlayer player(seasonal_tunes::newYear());
    player.setVolume(0.5);
    player.play(); // on a machine without sound: silence
    EXPECT_DOUBLE_EQ(player.volume(), 0.5);
    player.stop();
    EXPECT_FALSE(player.isAudible());
}

TEST(SeasonalMusic, TheTunesAreSynthesisedFromTheirNoteTables)
{
    for (const Tune &tune : {seasonal_tunes::newYear(), seasonal_tunes::intro()}) {
        ToneSynthesizer synthesizer(tune);
        const int second = ToneSynthesizer::sampleRate;
        const QByteArray first = synthesizer.next(second);
        // Samples are 16-bit, two bytes each. The assertion also guards the pointer range below,
        // which reads a full second.
        ASSERT_EQ(first.size(), 2 * second);
        const auto *samples = reinterpret_cast<const qint16 *>(first.constData());
        const auto loudest = *std::max_element(samples, samples + second,
                                               [](qint16 a, qint16 b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(loudest), 5000) << "audible";
        EXPECT_GT(tune.duration(), 10);
    }
}
