// The window probe: off unless its environment variable names a socket; then the socket is its
// user's alone and every line sent there is answered with the visible windows and widgets.

#include "screens/common/ui_probe/ui_probe_server.h"
#include "test_event_loop.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/text/ui_text.h"
#include "util/json/json.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gmock/gmock.h>

using testing_support::waitUntil;

namespace {

// Sets an environment variable for the scope.
struct Environment {
    Environment(const char *name, const QString &value) : name(name) { qputenv(name, value.toUtf8()); }
    ~Environment() { qunsetenv(name); }
    const char *name;
};

// A probe started on a socket in a folder of its own, for the scope.
struct StartedProbe {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("probe.socket"));
    Environment variable{"RIGDECK_UI_PROBE", path};
    QObject owner;
    UiProbeServer *server = UiProbeServer::startFromEnvironment(&owner);
};

} // namespace

TEST(UiProbeTest, StaysOffWithoutItsVariable)
{
    qunsetenv("RIGDECK_UI_PROBE");
    QObject owner;
    EXPECT_EQ(UiProbeServer::startFromEnvironment(&owner), nullptr);
}

TEST(UiProbeTest, AnswersEachLineWithTheVisibleWidgetsOnASocketOfItsUserAlone)
{
    const StartedProbe probe;
    ASSERT_NE(probe.server, nullptr);
    const QString &path = probe.path;
    EXPECT_EQ(QFileInfo(path).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    new UiThemeProvider(&window, UiTheme::light(1));
    auto *column = new QVBoxLayout(&window);
    auto *shown = new UiText(QStringLiteral("Shown"));
    shown->setObjectName(QStringLiteral("shown"));
    auto *hidden = new UiText(QStringLiteral("Hidden"));
    hidden->setObjectName(QStringLiteral("hidden"));
    column->addWidget(shown);
    column->addWidget(hidden);
    hidden->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(5000));
    for (int question = 0; question < 2; ++question) {
        client.write("state\n");
        ASSERT_TRUE(waitUntil([&] { return client.canReadLine(); }));
        const Json answer = Json::parse(client.readLine().toStdString());
        const Json &windows = answer.at("windows");
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].at("name"), "window");
        std::map<std::string, Json> widgets;
        for (const Json &widget : windows[0].at("widgets"))
            widgets[widget.at("name").get<std::string>()] = widget;
        ASSERT_TRUE(widgets.contains("shown"));
        EXPECT_EQ(widgets["shown"].at("text"), "Shown");
        const QPoint corner = shown->mapToGlobal(QPoint());
        EXPECT_EQ(widgets["shown"].at("rect"),
                  Json::array({corner.x(), corner.y(), shown->width(), shown->height()}));
        EXPECT_FALSE(widgets.contains("hidden"));
        EXPECT_TRUE(answer.at("popup").is_null());
        EXPECT_EQ(answer.at("menusShown"), 0);
    }
}

// The probe takes nothing away: with anything at its path it does not start. Each client is held
// to a bounded line, and an order it cannot read is answered as a plain question.
TEST(UiProbeTest, LeavesWhatStandsAtItsPathAndBoundsALine)
{
    QTemporaryDir folder;
    const QString taken = folder.filePath(QStringLiteral("taken"));
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    QObject owner;
    {
        const Environment variable("RIGDECK_UI_PROBE", taken);
        EXPECT_EQ(UiProbeServer::startFromEnvironment(&owner), nullptr);
    }
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");

    const QString path = folder.filePath(QStringLiteral("probe.socket"));
    const Environment variable("RIGDECK_UI_PROBE", path);
    ASSERT_NE(UiProbeServer::startFromEnvironment(&owner), nullptr);
    QLocalSocket endless;
    endless.connectToServer(path);
    ASSERT_TRUE(endless.waitForConnected(5000));
    const QByteArray chunk(64 * 1024, 'x');
    for (int i = 0; i < 40; ++i) // 2.5 MiB without a line end
        endless.write(chunk);
    EXPECT_TRUE(waitUntil([&] { return endless.state() == QLocalSocket::UnconnectedState; }));

    QLocalSocket asker;
    asker.connectToServer(path);
    ASSERT_TRUE(asker.waitForConnected(5000));
    asker.write(R"(drop {"at": [1, "x"], "files": [1]})"
                "\n");
    ASSERT_TRUE(waitUntil([&] { return asker.canReadLine(); }));
    const Json answer = Json::parse(asker.readLine().toStdString());
    EXPECT_TRUE(answer.contains("windows"));
    EXPECT_FALSE(answer.contains("dropped"));
}

// Each client may hold a line of up to a megabyte: the probe serves a bounded number of them at
// once, closes one more as it comes, and serves a new one once another has gone.
TEST(UiProbeTest, ServesABoundedNumberOfClientsAtOnce)
{
    const StartedProbe probe;
    ASSERT_NE(probe.server, nullptr);
    const QString &path = probe.path;
    const auto answers = [](QLocalSocket &client) {
        client.write("state\n");
        return waitUntil([&] { return client.canReadLine(); }) && !client.readLine().isEmpty();
    };
    std::vector<std::unique_ptr<QLocalSocket>> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<QLocalSocket>());
        held.back()->connectToServer(path);
        ASSERT_TRUE(held.back()->waitForConnected(5000));
        ASSERT_TRUE(answers(*held.back())) << i;
    }
    QLocalSocket extra;
    extra.connectToServer(path);
    EXPECT_TRUE(waitUntil([&] { return extra.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(answers(*held.front()));

    held.front()->disconnectFromServer();
    held.erase(held.begin());
    testing_support::spin(std::chrono::milliseconds(200));
    QLocalSocket next;
    next.connectToServer(path);
    ASSERT_TRUE(next.waitForConnected(5000));
    EXPECT_TRUE(answers(next));
}
