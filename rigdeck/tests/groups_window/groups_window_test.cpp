// The real executable on a virtual X screen of its own, started on a farms file of three groups
// (never scanned, online, offline): its first screen as a person sees it, in
// rigdeck/groups_window_shots/*.png of the build folder.

#include "models/farm/farm.h"
#include "no_time_limit.h"
#include "test_event_loop.h"
#include "xvfb_display.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::waitUntil;

namespace {

Json group(const char *name, const char *first, const char *last, std::optional<DevicesSummary> summary)
{
    return Farm(QString::fromLatin1(name),
                {IpAddressRange(DeviceIpAddress::fromAddress(QString::fromLatin1(first)),
                                DeviceIpAddress::fromAddress(QString::fromLatin1(last)))},
                {.summary = std::move(summary)})
        .toJson();
}

DevicesSummary totals(int devices, bool online)
{
    DevicesSummary summary = DevicesSummary::empty();
    summary.deviceCount = devices;
    summary.unlockedCount = devices;
    summary.offlineCount = online ? 0 : devices;
    summary.hashrate = Hashrate(online ? 95.2 * devices : 0, HrMeasureEnum::tHs);
    summary.lastScan = QDateTime::currentDateTimeUtc().addSecs(-40);
    summary.isOnline = online;
    return summary.toNormalized();
}

} // namespace

TEST(GroupsWindowTest, TheFirstScreenShowsTheStoredGroups)
{
    XvfbDisplay display(QSize(1400, 900));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    QTemporaryDir home;
    const Json farms{
        {"farms", Json::array({group("Never scanned", "198.18.40.1", "198.18.40.20", std::nullopt),
                               group("Main hall", "198.18.41.1", "198.18.41.240", totals(240, true)),
                               group("Old racks", "198.18.42.1", "198.18.42.12", totals(12, false))})}};
    const QString data = home.filePath(QStringLiteral("data/rigdeck/data"));
    QDir().mkpath(data);
    QFile file(data + QStringLiteral("/farms.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(farms.dump(4)));
    file.close();

    QProcess app;
    auto environment = display.environment(home.path());
    environment.insert(QStringLiteral("RIGDECK_STARTUP_TRACE"), home.filePath(QStringLiteral("trace.txt")));
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(RIGDECK_BINARY_PATH), {});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(waitUntil(
        [&] {
            QFile trace(home.filePath(QStringLiteral("trace.txt")));
            return trace.open(QIODevice::ReadOnly) && trace.readAll().contains("splash_complete ");
        },
        testing_support::noTimeLimit));
    testing_support::spin(1500ms);

    QDir().mkpath(QStringLiteral(RIGDECK_GROUPS_WINDOW_SHOTS_DIR));
    QProcess grab;
    grab.setProcessEnvironment(display.environment(home.path()));
    grab.start(QStringLiteral(X_SCREEN_GRAB_PATH),
               {QStringLiteral(RIGDECK_GROUPS_WINDOW_SHOTS_DIR "/groups.png")});
    ASSERT_TRUE(grab.waitForFinished(-1)); // however busy the machine
    EXPECT_EQ(grab.exitCode(), 0);
    app.terminate();
    EXPECT_TRUE(app.waitForFinished(-1));
}
