// The real executable on a virtual X screen of its own, started on a farms file of three groups
// (never scanned, online, offline): its first screen as a person sees it, in
// rigdeck/groups_window_shots/*.png of the build folder.

#include "models/farm/farm.h"
#include "no_time_limit.h"
#include "test_event_loop.h"
#include "xvfb_display.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QSet>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using testing_support::waitUntil;

namespace {

// The group goes through Farm's own toJson, so the stored file has the form the program itself
// writes. A summary of std::nullopt stands for a group that was never scanned.
Json group(const char *name, const char *first, const char *last, std::optional<DevicesSummary> summary)
{
    return Farm(QString::fromLatin1(name),
                {IpAddressRange(DeviceIpAddress::fromAddress(QString::fromLatin1(first)),
                                DeviceIpAddress::fromAddress(QString::fromLatin1(last)))},
                {.summary = std::move(summary)})
        .toJson();
}

// Figures of a scanned group. Online, 240 devices give 95.2 * 240 = 22848 TH/s and none offline;
// offline, 12 devices give a hash rate of 0 and an offlineCount of 12.
DevicesSummary totals(int devices, bool online)
{
    DevicesSummary summary = DevicesSummary::empty();
    summary.deviceCount = devices;
    summary.unlockedCount = devices;
    summary.offlineCount = online ? 0 : devices;
    summary.hashrate = Hashrate(online ? 95.2 * devices : 0, HrMeasureEnum::tHs);
    // Counted back from the present, so the age of the scan is the same 40 seconds on whatever day
    // the test runs.
    summary.lastScan = QDateTime::currentDateTimeUtc().addSecs(-40);
    summary.isOnline = online;
    return summary.toNormalized();
}

// The window probe's answer to one question, or nothing while the window does not answer yet.
QByteArray probeAnswer(const QString &socket)
{
    QLocalSocket probe;
    probe.connectToServer(socket);
    // An empty answer holds none of the group names, so the caller's condition stays false and the
    // question is put again over a new connection.
    if (!probe.waitForConnected(1000))
        return {};
    probe.write("state\n");
    QByteArray answer;
    // The answer may arrive in pieces, and the newline marks its end. Ten seconds without data, or
    // a closed connection, ends the loop too, and what came so far is returned.
    while (!answer.endsWith('\n') && probe.waitForReadyRead(10000))
        answer += probe.readAll();
    return answer;
}

// How many colours the picture holds: a grab of a window that painted nothing holds one.
qsizetype colourCount(const QImage &picture)
{
    // Every fourth pixel of every fourth row is enough: 1400 x 900 gives 350 * 225 = 78750
    // samples. A picture that failed to load has no pixels and gives 0, which fails the caller's
    // check as well.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            colours.insert(picture.pixel(x, y));
    return colours.size();
}

} // namespace

TEST(GroupsWindowTest, TheFirstScreenShowsTheStoredGroups)
{
    // Declared first and so destroyed last: when an assertion ends the test early, the destructor
    // of `app` kills the executable while its screen and its home folder still exist.
    XvfbDisplay display(QSize(1400, 900));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    QTemporaryDir home;
    const Json farms{
        {"farms", Json::array({group("Never scanned", "198.18.40.1", "198.18.40.20", std::nullopt),
                               group("Main hall", "198.18.41.1", "198.18.41.240", totals(240, true)),
                               group("Old racks", "198.18.42.1", "198.18.42.12", totals(12, false))})}};
    const QString data = home.filePath(QStringLiteral("data/rigdeck/data"));
    // QFile does not create missing folders, so the path is made before the file is opened.
    QDir().mkpath(data);
    QFile file(data + QStringLiteral("/farms.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(farms.dump(4)));
    // Closing flushes the buffered text, so the executable started below reads a whole file.
    file.close();

    QProcess app;
    auto environment = display.environment(home.path());
    environment.insert(QStringLiteral("RIGDECK_STARTUP_TRACE"), home.filePath(QStringLiteral("trace.txt")));
    const QString probe = home.filePath(QStringLiteral("probe.socket"));
    environment.insert(QStringLiteral("RIGDECK_UI_PROBE"), probe);
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(RIGDECK_BINARY_PATH), {});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(waitUntil(
        [&] {
            // Opened anew at each try, because the file may not exist until the executable writes
            // it; a failed open just means waiting on.
            QFile trace(home.filePath(QStringLiteral("trace.txt")));
            return trace.open(QIODevice::ReadOnly) && trace.readAll().contains("splash_complete ");
        },
        testing_support::noTimeLimit));
    // The first screen shows the three stored groups' cards.
    QByteArray shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            // Kept outside the lambda so that the failure message can quote the last answer.
            shown = probeAnswer(probe);
            return shown.contains("Never scanned") && shown.contains("Main hall") &&
                   shown.contains("Old racks");
        },
        testing_support::noTimeLimit))
        << shown.left(4000).toStdString();

    QDir().mkpath(QStringLiteral(RIGDECK_GROUPS_WINDOW_SHOTS_DIR));
    const QString picture = QStringLiteral(RIGDECK_GROUPS_WINDOW_SHOTS_DIR "/groups.png");
    // Without this, a grab that wrote nothing could pass on the picture of an earlier run.
    QFile::remove(picture);
    QProcess grab;
    grab.setProcessEnvironment(display.environment(home.path()));
    grab.start(QStringLiteral(X_SCREEN_GRAB_PATH), {picture});
    ASSERT_TRUE(grab.waitForFinished(-1)); // however busy the machine
    EXPECT_EQ(grab.exitCode(), 0);
    const QImage screen(picture);
    EXPECT_EQ(screen.size(), QSize(1400, 900));
    EXPECT_GT(colourCount(screen), 8) << "the grab holds a window that painted nothing";
    app.terminate();
    EXPECT_TRUE(app.waitForFinished(-1));
}
