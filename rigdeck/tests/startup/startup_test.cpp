/*
 * Checks the steps from launch to a settled window: which arguments and dates pick the command
 * line or a theme, how stored geometry becomes a frame on the screen, when the splash timeline
 * ends, when window bounds are saved, and what becomes of an unreadable preference store. Many of
 * the tests are tables of inputs and expected results. The splash and frame tests run on a
 * FakeClock, so time passes only through advance(). The frame tests send events through
 * FakeWindowManager and then look in the preferences file for what was saved.
 */
#include "app_infrastructure/app_arguments.h"
#include "app_infrastructure/preference_store.h"
#include "app_infrastructure/seasonal_theme.h"
#include "app_infrastructure/window_state_store.h"
#include "fake_clock.h"
#include "fake_window_manager.h"
#include "recording_notificator.h"
#include "screens/common/window/app_window_frame.h"
#include "screens/splash_screen/splash_timeline.h"

#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

// Each row checks two separate answers drawn from the same arguments. "cli" alone asks for the
// command line, while "cli" followed by "sw" does not and gives the theme instead.
TEST(StartChoiceTest, ArgumentsChooseTheFaceAndTheDateChoosesTheTheme)
{
    const QDate plainDay(2025, 3, 10);
    const QDate mayFourth(2025, 5, 4);
    struct Case {
        QStringList arguments;
        QDate date;
        bool commandLine;
        std::optional<UiEggEnum> egg;
    };
    // 10 March has no theme of its own, so in the rows with plainDay a theme can come from the
    // arguments alone.
    const Case cases[] = {
        {{QStringLiteral("cli"), QStringLiteral("sw")}, plainDay, false, UiEggEnum::starWars},
        {{QStringLiteral("cli")},
         mayFourth,
         true,
         UiEggEnum::starWars}, // the date's theme comes after the choice
        {{QStringLiteral("hallo"), QStringLiteral("new-year")}, plainDay, false, UiEggEnum::halloween},
        {{QStringLiteral("hallo")}, QDate(2025, 12, 31), false, UiEggEnum::newYear}, // the date's theme wins
        {{}, plainDay, false, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(commandLineRequested(c.arguments), c.commandLine) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(SeasonalTheme::startEgg(c.arguments, c.date), c.egg) << c.arguments.join(' ').toStdString();
    }
}

TEST(StartChoiceTest, SeasonalDatesHaveTheirEdges)
{
    // Halloween runs from 30 October to 1 November and new year from 24 December to 7 January,
    // both ends included. The new year range crosses into the next year, so it cannot be checked
    // as one start-to-end span inside a single year. Star Wars has 4 May and is gone on the 5th.
    const std::pair<QDate, std::optional<UiEggEnum>> days[] = {
        {QDate(2025, 10, 29), std::nullopt},        {QDate(2025, 10, 30), UiEggEnum::halloween},
        {QDate(2025, 11, 1), UiEggEnum::halloween}, {QDate(2025, 11, 2), std::nullopt},
        {QDate(2025, 12, 23), std::nullopt},        {QDate(2025, 12, 24), UiEggEnum::newYear},
        {QDate(2026, 1, 7), UiEggEnum::newYear},    {QDate(2026, 1, 8), std::nullopt},
        {QDate(2025, 5, 4), UiEggEnum::starWars},   {QDate(2025, 5, 5), std::nullopt},
    };
    for (const auto &[date, egg] : days)
        EXPECT_EQ(SeasonalTheme::eggOfDate(date), egg) << date.toString(Qt::ISODate).toStdString();
    // The text form carries the type's name and a dot before the value, not the bare value.
    EXPECT_EQ(SeasonalTheme::text(UiEggEnum::halloween), QStringLiteral("UiEggEnum.halloween"));
}

TEST(WindowRestoreTest, ReadsTheStoredGeometryWithItsDefaults)
{
    struct Case {
        const char *name;
        QMap<QString, QVariant> stored;
        StoredWindowState expected;
    };
    // A position needs both coordinates: win_pos_x alone leaves it empty although the size beside
    // it is still read. A top of -5 becomes 32 while the left edge stays at 300. Fields not named
    // in an expected state keep the defaults of StoredWindowState, so the rows also check that
    // absent keys change nothing.
    const Case cases[] = {
        {"nothing stored", {}, {}},
        {"one coordinate",
         {{"win_pos_x", 300.0}, {"win_size_x", 1000.0}, {"win_size_y", 700.0}},
         {.size = {1000, 700}}},
        {"negative top", {{"win_pos_x", 300.0}, {"win_pos_y", -5.0}}, {.position = QPoint(300, 32)}},
        {"maximised",
         {{"win_pos_x", 10.0}, {"win_pos_y", 20.0}, {"win_maximized", true}},
         {.position = QPoint(10, 20), .maximized = true}},
        {"full screen", {{"win_fullscreen", true}}, {.fullScreen = true}},
    };
    for (const auto &c : cases) {
        // A new folder for each case keeps one row's keys from showing up in the next.
        QTemporaryDir tmp;
        PreferenceStore store(tmp.filePath(QStringLiteral("p.ini")));
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            store.setValue(it.key(), it.value());
        const auto state = StoredWindowState::read(store);
        EXPECT_EQ(state.size, c.expected.size) << c.name;
        EXPECT_EQ(state.position, c.expected.position) << c.name;
        EXPECT_EQ(state.maximized, c.expected.maximized) << c.name;
        EXPECT_EQ(state.fullScreen, c.expected.fullScreen) << c.name;
    }
}

TEST(WindowRestoreTest, GivesTheWindowItsSizeAndCentresItWithoutAPosition)
{
    QWidget window;
    // A default state has no position, which is what makes applyTo centre the window.
    StoredWindowState{}.applyTo(window);
    const QRect available = window.screen()->availableGeometry();
    // The order matters: the size is first cut to the screen and then raised to the minimum, so
    // the minimum wins. An available area of 1366x768 gives 1280x768, and one of 640x480 gives
    // 800x600.
    EXPECT_EQ(window.size(), QSize(1280, 832).boundedTo(available.size()).expandedTo(QSize(800, 600)));
    EXPECT_EQ(window.minimumSize(), QSize(800, 600));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.geometry().center(), available.center());
}

// frameWithin takes the available area as an argument, so screens of any size and place can be
// tried without a real one.
TEST(WindowRestoreTest, TheFrameStaysWithinTheScreen)
{
    struct Case {
        const char *name;
        StoredWindowState state;
        QRect available;
        QRect frame;
    };
    const QRect laptop(0, 0, 1280, 800);
    const QRect desktop(0, 0, 1920, 1080);
    // Centring halves the space left over: (1920 - 1280) / 2 = 320 and (1080 - 832) / 2 = 124. A
    // position too far right or down is pulled back until the window's far edges meet the
    // screen's: 1280 - 1000 = 280 and 800 - 700 = 100. A position wholly outside is dropped and
    // the window centred, so its y of 50 is (800 - 700) / 2, not the stored 50. With the minimum
    // size on 640x480 the same halving goes negative: (640 - 800) / 2 = -80.
    const Case cases[] = {
        {"default size on a large screen, centred", {}, desktop, QRect(320, 124, 1280, 832)},
        {"default size taller than a laptop's screen", {}, laptop, QRect(0, 0, 1280, 800)},
        {"stored position kept where the window fits",
         {.size = {1000, 700}, .position = QPoint(100, 50)},
         laptop,
         QRect(100, 50, 1000, 700)},
        {"stored position moved back over the right and bottom edges",
         {.size = {1000, 700}, .position = QPoint(900, 600)},
         laptop,
         QRect(280, 100, 1000, 700)},
        {"stored position off the screen, centred",
         {.size = {1000, 700}, .position = QPoint(3000, 50)},
         laptop,
         QRect(140, 50, 1000, 700)},
        {"a second screen's own area",
         {.size = {1280, 832}, .position = QPoint(1950, 10)},
         QRect(1920, 0, 1280, 800),
         QRect(1920, 0, 1280, 800)},
        {"a screen below the minimum size keeps the minimum",
         {},
         QRect(0, 0, 640, 480),
         QRect(0, 0, 800, 600).translated(-80, -60)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.state.frameWithin(c.available), c.frame) << c.name;
}

TEST(SplashTimelineTest, HoldsUntilTheServicesAreConfiguredAndEndsOnlyAtOne)
{
    struct Case {
        const char *name;
        std::optional<std::chrono::milliseconds> servicesAt; // none: configured from the start
        std::chrono::milliseconds ends;
    };
    // The last stretch from 0.8 to 1 takes 1666 ms and starts at 1900 ms or when the services are
    // configured, whichever is later: 1900 + 1666 = 3566 and 5000 + 1666 = 6666. Being configured
    // at 1000 ms therefore ends no sooner or later than being configured from the start.
    const Case cases[] = {
        {"configured at the start (shown again)", std::nullopt, 3566ms},
        {"configured while running to 0.8", 1000ms, 3566ms},
        {"configured at 5 s", 5000ms, 6666ms},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<FakeClock>();
        std::optional<std::chrono::milliseconds> completed;
        // The callback reads the clock while advance() is still running. FakeClock sets its time
        // to the due time of each call before making it, so this records the frame that completed
        // the timeline and not the end of the advance.
        SplashTimeline timeline(clock, !c.servicesAt, [&] { completed = clock->elapsed(); });
        if (c.servicesAt) {
            clock->advance(*c.servicesAt);
            timeline.setServicesConfigured(true);
        }
        // Aims at 1916 ms on the clock. After 1000 ms that is 916 ms more, and the frame due at
        // 119 * 16 = 1904 ms is the first to run past 1900.
        clock->advance(1900ms + FakeClock::frame - clock->elapsed());
        EXPECT_DOUBLE_EQ(timeline.value(), 0.8);
        EXPECT_FALSE(completed); // standing at 0.8 completes nothing
        clock->advance(10s);
        // Stops here if nothing completed, since the next check reads through the optional.
        ASSERT_TRUE(completed);
        // Completion can only be noticed on a frame, and frames fall on multiples of 16 ms, so the
        // time may be off by up to two frames, 32 ms.
        EXPECT_NEAR(completed->count(), c.ends.count(), 2 * FakeClock::frame.count());
        EXPECT_DOUBLE_EQ(timeline.value(), 1.0);
    }
}

// Gives each test a frame joined to a fake window, a fake clock and a preferences file in a folder
// of its own. The frame is handed the fixture's members and a callback that captures the fixture,
// so a test must not let it outlive them; a local variable in the test body meets this.
class WindowFrameTest : public testing::Test {
protected:
    // Pass false to make the frame as it is before the warm-up has finished.
    std::unique_ptr<AppWindowFrame> frame(bool warmUpDone = true)
    {
        auto made = std::make_unique<AppWindowFrame>(UiTheme::dark(1.0), windows, warmUpDone, clock, [this] {
            return std::make_unique<PreferenceStore>(path);
        });
        // The same size as FakeWindowManager reports at first, so the widget and the fake window
        // agree until a test changes one of them.
        made->resize(1280, 832);
        return made;
    }
    // A key that was not written gives an invalid QVariant, which is how a test sees that no save
    // has happened yet.
    QVariant stored(const char *key) const
    {
        return QSettings(path, QSettings::IniFormat).value(QLatin1String(key));
    }

    QTemporaryDir tmp;
    // Built from tmp, so tmp has to be declared before it.
    QString path = tmp.filePath(QStringLiteral("preferences.ini"));
    FakeWindowManager windows;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
};

TEST_F(WindowFrameTest, SavesOnce500MsAfterABurstOfEvents)
{
    auto saving = frame();
    // The 20 moves are 15 ms apart, so the last comes at 19 * 15 = 285 ms, with x at 100 + 19 =
    // 119.
    for (int i = 0; i < 20; ++i) { // within 300 ms
        if (i > 0)
            clock->advance(15ms);
        windows.moveTo(QPoint(100 + i, 80));
    }
    // The wait counts from the last event. Counted from the first, the save would come at 500 ms,
    // only 215 ms after the last move, and the check below would find it.
    clock->advance(499ms);
    EXPECT_FALSE(stored("win_pos_x").isValid());
    clock->advance(1ms);
    EXPECT_EQ(stored("win_pos_x").toDouble(), 119);
    EXPECT_EQ(stored("win_size_x").toDouble(), 1280);

    // The clock stands still from here on, so the values found below cannot come from the delayed
    // save.
    windows.resizeTo(QSize(900, 700)); // pending when the window closes: written as it goes
    windows.close();
    EXPECT_EQ(stored("win_size_x").toDouble(), 900);
    windows.moveTo(QPoint(5, 6)); // pending when the frame goes
    saving.reset();
    EXPECT_EQ(stored("win_pos_y").toDouble(), 6);
}

TEST_F(WindowFrameTest, AMaximisedOrFullScreenWindowIsFlatAndKeepsItsNormalBounds)
{
    auto flat = frame();
    // Gives normal bounds that differ from the starting 1280x832, and the advance lets them be
    // saved before the window is maximised.
    windows.resizeTo(QSize(1000, 700));
    clock->advance(500ms);
    EXPECT_EQ(flat->gripEdges(QPoint(2, 2)), Qt::LeftEdge | Qt::TopEdge);
    // 1279 is the last column of the 1280 pixel wide frame widget. resizeTo changed only the size
    // the fake window reports, not the widget.
    EXPECT_EQ(flat->gripEdges(QPoint(1279, 400)), Qt::RightEdge);
    EXPECT_EQ(flat->gripEdges(QPoint(640, 400)), Qt::Edges());

    windows.maximize();
    // Sent after maximize() as a desktop would, so the frame hears the new size while already
    // maximised and must not take it for normal bounds.
    windows.resizeTo(QSize(1920, 1080));
    clock->advance(500ms);
    EXPECT_TRUE(flat->isMaximizedSubject().value());
    EXPECT_TRUE(flat->isFlat());
    EXPECT_EQ(flat->gripEdges(QPoint(2, 2)), Qt::Edges());
    EXPECT_TRUE(stored("win_maximized").toBool());
    EXPECT_EQ(stored("win_size_x").toDouble(), 1000); // the last normal bounds stay

    // Leaves the maximised state first, so that full screen alone accounts for the flat frame.
    windows.unmaximize();
    windows.setFullScreen(true);
    EXPECT_TRUE(flat->isFlat());
    windows.setFullScreen(false);
    EXPECT_FALSE(flat->isFlat());
    EXPECT_EQ(flat->gripEdges(QPoint(2, 2)), Qt::LeftEdge | Qt::TopEdge);
}

TEST_F(WindowFrameTest, ReadsTheWindowsStatesOnceTheWarmUpHasSetItUp)
{
    // Set before the frame exists, so the frame gets no event for it and can learn of it only by
    // asking.
    windows.setMaximized(true);
    auto waiting = frame(false);
    EXPECT_FALSE(waiting->isMaximizedSubject().value());
    waiting->setWarmUpDone(true);
    EXPECT_TRUE(waiting->isMaximizedSubject().value());
}

// The preference store may hold the update host and the analytics secret: an unreadable one is
// kept aside as an unreadable data file is, never deleted, and the user told; the store and its
// folder are for their owner alone, also when an earlier version left them open to others.
TEST(PreferenceStoreTest, AnUnreadableStoreIsKeptAsideAndTheStoreIsForItsOwnerAlone)
{
    QTemporaryDir tmp;
    PreferenceStore::setFolder(tmp.filePath(QStringLiteral("config")));
    const QString folder = tmp.filePath(QStringLiteral("config/rigdeck"));
    const QString path = folder + QStringLiteral("/preferences.ini");
    QDir().mkpath(folder);
    // The section header has no closing bracket, which makes the INI text malformed.
    const QByteArray unreadable = "analyticsApiSecret=s3cret\n[an unclosed section";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(unreadable);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // Keeps only the permission bits. A failed lstat gives 0, which matches none of the expected
    // modes, so a missing file fails the check.
    const auto mode = [](const QString &at) {
        struct stat info { };
        return ::lstat(QFile::encodeName(at).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
    };

    // Runs while no NotificatorScope exists, so the message has to be held until one does.
    PreferenceStore::initOrReset();
    NotificatorScope window; // the window shows once the warm-up is over

    const QStringList kept =
        QDir(folder).entryList({QStringLiteral("preferences.ini.broken-*")}, QDir::Files);
    // Stops here on an empty list, as first() needs an entry.
    ASSERT_EQ(kept.size(), 1);
    const QString copy = QDir(folder).filePath(kept.first());
    QFile keptFile(copy);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), unreadable);
    // The file was 0644 when it was set aside, so the copy too has to be narrowed.
    EXPECT_EQ(mode(copy), 0600u);
    ASSERT_EQ(window.list().size(), 1u);
    EXPECT_EQ(window.list()[0]->message(), QStringLiteral("data_files.kept_aside"));
    EXPECT_EQ(window.list()[0]->messageArgs().value(QStringLiteral("copy")), copy);
    EXPECT_EQ(window.list()[0]->messageArgs().value(QStringLiteral("file")),
              QStringLiteral("preferences.ini"));

    // This write goes to the store that takes the place of the one set aside; its file and folder
    // modes are then checked.
    PreferenceStore::open()->setValue(QStringLiteral("locale"), QStringLiteral("en"));
    EXPECT_EQ(PreferenceStore::text(PreferenceStore::localeKey), QStringLiteral("en"));
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(mode(folder), 0700u);

    // A store that reads stays where it is.
    PreferenceStore::initOrReset();
    // The two files are the store written above and the copy from the first reset.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("preferences.ini*")}, QDir::Files).size(), 2);
}
