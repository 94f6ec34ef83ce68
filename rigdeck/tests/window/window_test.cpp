// The real executable on a virtual X screen of its own, with every folder in a temporary
// place: the splash plays, the window opens centred, is moved and resized by the pointer,
// closed by its close button and restored at the next start. Screenshots of each step land in
// the build folder (rigdeck/window_shots/*.png) for a person to look at.

#include "no_time_limit.h"
#include "test_event_loop.h"
#include "xvfb_display.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace std::chrono_literals;
using testing_support::waitUntil;

namespace {

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
        QDir().mkpath(QStringLiteral(RIGDECK_WINDOW_SHOTS_DIR));
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
    }

    void start()
    {
        QFile::remove(tracePath());
        auto environment = display.environment(home.path());
        environment.insert(QStringLiteral("RIGDECK_STARTUP_TRACE"), tracePath());
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(RIGDECK_BINARY_PATH), {});
        ASSERT_TRUE(app.waitForStarted());
    }

    QString tracePath() const { return home.filePath(QStringLiteral("trace.txt")); }
    bool reached(const QString &milestone) const
    {
        QFile trace(tracePath());
        return trace.open(QIODevice::ReadOnly) &&
               trace.readAll().contains((milestone + QLatin1Char(' ')).toUtf8());
    }
    bool waitFor(const char *milestone)
    {
        return waitUntil([&] { return reached(QLatin1String(milestone)); }, testing_support::noTimeLimit);
    }

    void shoot(const QString &name)
    {
        QProcess grab;
        grab.setProcessEnvironment(display.environment(home.path()));
        grab.start(QStringLiteral(X_SCREEN_GRAB_PATH),
                   {QDir(QStringLiteral(RIGDECK_WINDOW_SHOTS_DIR)).filePath(name + QStringLiteral(".png"))});
        ASSERT_TRUE(grab.waitForFinished(-1)); // however busy the machine
        EXPECT_EQ(grab.exitCode(), 0) << name.toStdString();
    }

    void xdotool(const QStringList &arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(display.environment(home.path()));
        tool.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(tool.waitForFinished(-1));
        ASSERT_EQ(tool.exitCode(), 0) << arguments.join(' ').toStdString();
    }

    // Presses at `from`, moves in steps to `to` and releases.
    void drag(QPoint from, QPoint to)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 5; ++step) {
            const QPoint at = from + (to - from) * step / 5;
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            testing_support::spin(30ms);
        }
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        testing_support::spin(100ms);
    }

    QRect storedGeometry() const
    {
        QSettings store(home.filePath(QStringLiteral("config/rigdeck/preferences.ini")),
                        QSettings::IniFormat);
        return QRect(store.value(QStringLiteral("win_pos_x")).toInt(),
                     store.value(QStringLiteral("win_pos_y")).toInt(),
                     store.value(QStringLiteral("win_size_x")).toInt(),
                     store.value(QStringLiteral("win_size_y")).toInt());
    }

    bool exitsCleanly()
    {
        return app.waitForFinished(-1) && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
    }

    XvfbDisplay display{QSize(1600, 1000)};
    QTemporaryDir home;
    QProcess app;
};

} // namespace

TEST_F(WindowTest, FirstStartIsCentredThenMovedResizedClosedAndRestored)
{
    start();
    for (const char *milestone : {"splash_0.1", "splash_0.5", "splash_0.8", "splash_0.9"}) {
        ASSERT_TRUE(waitFor(milestone)) << milestone;
        shoot(QLatin1String(milestone));
    }
    ASSERT_TRUE(waitFor("splash_complete"));
    testing_support::spin(300ms);
    shoot(QStringLiteral("window_first_start"));

    // Centred on the 1600 x 1000 screen at the default size: the header moves it, the bottom
    // right corner resizes it, the close button (its right end) closes it.
    const QRect first(160, 84, 1280, 832);
    drag(first.topLeft() + QPoint(300, 25), first.topLeft() + QPoint(200, 75));
    const QRect moved = first.translated(-100, 50);
    drag(moved.bottomRight() - QPoint(2, 2), moved.bottomRight() - QPoint(202, 102));
    const QRect resized(moved.topLeft(), QSize(1080, 732));
    shoot(QStringLiteral("window_moved_resized"));
    xdotool({QStringLiteral("mousemove"), QString::number(resized.right() - 25),
             QString::number(resized.top() + 27)});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(exitsCleanly());
    EXPECT_EQ(storedGeometry(), resized);

    start();
    ASSERT_TRUE(waitFor("splash_complete"));
    testing_support::spin(300ms);
    shoot(QStringLiteral("window_restored"));
    app.terminate(); // stops its services and writes what waits, like the close button
    ASSERT_TRUE(exitsCleanly());
    EXPECT_EQ(storedGeometry(), resized);
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("data/rigdeck/current.log"))));
}

TEST_F(WindowTest, AGroupsFileThatIsAPipeIsMovedAsideAndSigtermAlwaysEndsTheWindowInTime)
{
    // Nothing ever writes to the pipe: a read of it would wait for ever.
    const QDir data(home.filePath(QStringLiteral("data/rigdeck/data")));
    ASSERT_TRUE(data.mkpath(QStringLiteral(".")));
    const QByteArray groups = QFile::encodeName(data.filePath(QStringLiteral("farms.json")));
    ASSERT_EQ(::mkfifo(groups.constData(), 0600), 0);
    const auto endsWithinFiveSeconds = [this] {
        QElapsedTimer clock;
        clock.start();
        app.terminate();
        return app.waitForFinished(5000) && clock.elapsed() <= 5000;
    };

    // While it starts,
    start();
    ASSERT_TRUE(waitFor("splash_0.5"));
    EXPECT_TRUE(endsWithinFiveSeconds());

    // and once it runs, the pipe kept aside unopened.
    start();
    ASSERT_TRUE(waitFor("splash_complete"));
    const QStringList aside = data.entryList({QStringLiteral("farms.json.broken-*")}, QDir::System);
    ASSERT_EQ(aside.size(), 1);
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(data.filePath(aside.first())).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    QFile log(home.filePath(QStringLiteral("data/rigdeck/current.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("[exceptions]Reading farms.json failed.")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("it is a pipe, not a file"));
    EXPECT_TRUE(endsWithinFiveSeconds());
}
