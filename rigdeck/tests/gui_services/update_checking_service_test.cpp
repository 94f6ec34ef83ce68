/*
 * Runs the update check against a local HTTPS server that answers with made-up release documents,
 * and observes three results: the newest version published, the dialogs asked for and the requests
 * received. The dialog callback and the dialog state are process-wide, so the fixture sets them up
 * and clears them around each test. Services built by its helper read a clock that the tests move
 * by hand. First checks are put off by an hour, except where the delay itself is tested, so that
 * explicit calls alone reach the server.
 */
#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/seasonal_theme.h"
#include "app_services/update_checking_service/update_checking_service.h"
#include "https_fixture.h"
#include "test_event_loop.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// The beta entry has the higher build, 999, so a check that looked at the wrong channel would
// publish something even for an old release. `download` is pasted in as raw JSON, which lets a
// test pass an object or a plain string.
QByteArray releaseDocument(int build,
                           const QByteArray &download = R"({"linux": "https://dl.example/rigdeck.tar.xz"})")
{
    return R"({"beta": {"version": "9.0.0", "build": 999, "download": "x"}, "release": {"version": "1.2.0", "build": )" +
           QByteArray::number(build) + R"(, "download": )" + download +
           R"(, "release_notes": {"en": "Notes"}}})";
}

class UpdateCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        UpdateCheckingService::setShowUpdateDialog(
            [this](const VersionDescriptionDto &version) { shown.push_back(version); });
    }
    void TearDown() override
    {
        // The callback captures the fixture's `this` and is kept in static state that outlives the
        // fixture, so it has to be replaced here.
        UpdateCheckingService::setShowUpdateDialog({});
        UiDialogConstants::setCurrent(nullptr);
    }

    // The `now` function reads the member at each call, so assigning to `now` moves the clock of a
    // service that already exists. The fixture must therefore outlive the service.
    std::unique_ptr<UpdateCheckingService> service(const TestHttpServer &server)
    {
        return std::make_unique<UpdateCheckingService>(UpdateCheckingService::Options{
            .host = hostOf(server), .https = trustingTestServer(), .firstCheckDelay = 1h, .now = [this] {
                return now;
            }});
    }

    void skip(int build)
    {
        UiDialogConstants::setCurrent(std::make_unique<UiDialogConstants>(
            UiDialogConstants::Values{.skippedBuild = build}, nullptr, false));
    }

    std::vector<VersionDescriptionDto> shown;
    // Start of the movable clock; the daily limit test adds 1 hour and then 23 hours to it.
    QDateTime now = QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
};

} // namespace

TEST_F(UpdateCheckTest, OffersANewerBuildUnlessSkippedAndAtMostOnceADay)
{
    struct Case {
        int build;
        int skipped;
        bool published;
        bool dialog;
    };
    // Build 134 is not newer than the running one, so nothing is published. Build 140 is
    // published, but being the skipped one it opens no dialog. Build 141 lies past the skipped one
    // and does both.
    for (const auto &c :
         {Case{134, 0, false, false}, Case{140, 140, true, false}, Case{141, 140, true, true}}) {
        SCOPED_TRACE(c.build);
        shown.clear();
        skip(c.skipped);
        TestHttpServer server([&](const auto &) { return jsonReply(releaseDocument(c.build)); },
                              TestHttpServer::Mode::answer, true);
        auto check = service(server);
        await(check->checkForUpdate());
        EXPECT_EQ(check->newestVersion().value().has_value(), c.published);
        EXPECT_EQ(shown.size(), c.dialog ? 1u : 0u);
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().path, "/rigdeck/actual_version");
    }

    shown.clear();
    // A new dialog state and a new service start the daily limit afresh; the loop's last case has
    // already shown a dialog at this same clock time.
    skip(140);
    TestHttpServer server([&](const auto &) { return jsonReply(releaseDocument(141)); },
                          TestHttpServer::Mode::answer, true);
    auto check = service(server);
    await(check->checkForUpdate());
    now = now.addSecs(3600);
    await(check->checkForUpdate());
    EXPECT_EQ(shown.size(), 1u); // an hour later: no second dialog
    // 3600 s and 23 × 3600 s add up to exactly 86400 s since the first dialog. The limit thus
    // counts from the dialog, not from the check in between, and ends when the day is full.
    now = now.addSecs(23 * 3600);
    await(check->checkForUpdate());
    EXPECT_EQ(shown.size(), 2u); // a day after the first
    EXPECT_EQ(shown.back().releaseNotesFor(QStringLiteral("en")), QStringLiteral("Notes"));
    EXPECT_EQ(shown.back().downloadLink(), QUrl(QStringLiteral("https://dl.example/rigdeck.tar.xz")));
}

TEST_F(UpdateCheckTest, ReadsOnlyWhatTheDocumentReallyOffers)
{
    struct Case {
        const char *name;
        QByteArray body;
        bool published;
        bool downloadable = false;
    };
    // A faulty download costs the version its link but not its publication, whereas a missing
    // release or a mistyped build publishes nothing. The oversized body puts 2 << 20 = 2097152
    // spaces before a valid document; JSON allows leading spaces, so its size is the reason for
    // refusal.
    const Case cases[] = {
        {"no release", R"({"beta": {"version": "2.0.0", "build": 200}})", false},
        {"download as text", releaseDocument(150, R"("https://dl.example/x")"), true},
        {"plain http download", releaseDocument(150, R"({"linux": "http://dl.example/x"})"), true},
        {"https download", releaseDocument(150), true, true},
        {"mistyped build", R"({"release": {"version": "2.0.0", "build": "200"}})", false},
        {"not json", "<html>", false},
        {"oversized", QByteArray(2 << 20, ' ') + releaseDocument(150), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server([&](const auto &) { return jsonReply(c.body); }, TestHttpServer::Mode::answer,
                              true);
        auto check = service(server);
        await(check->checkForUpdate());
        EXPECT_EQ(check->newestVersion().value().has_value(), c.published);
        if (c.published) {
            EXPECT_EQ(check->newestVersion().value()->downloadLink().has_value(), c.downloadable);
        }
    }
}

TEST_F(UpdateCheckTest, TalksOnlyToATrustedConfiguredHost)
{
    int requests = 0;
    TestHttpServer server(
        [&](const auto &) {
            ++requests;
            return jsonReply(releaseDocument(150));
        },
        TestHttpServer::Mode::answer, true);

    // No `.https` is given here, so the default setup meets a certificate it has no reason to
    // trust.
    UpdateCheckingService untrusting({.host = hostOf(server), .firstCheckDelay = 1h});
    await(untrusting.checkForUpdate());
    EXPECT_FALSE(untrusting.newestVersion().value().has_value());

    UpdateCheckingService unconfigured(
        {.host = QString(), .https = trustingTestServer(), .firstCheckDelay = 1h});
    await(unconfigured.checkForUpdate());
    // The first refused the certificate before sending; the second had nowhere to ask.
    EXPECT_EQ(requests, 0);
}

TEST_F(UpdateCheckTest, OneCheckAtATimeAndNoneAfterDisposal)
{
    TestHttpServer server([&](const auto &) { return jsonReply(releaseDocument(150)); },
                          TestHttpServer::Mode::answer, true);
    const auto options = [&](std::chrono::milliseconds firstCheckDelay) {
        return UpdateCheckingService::Options{.host = hostOf(server),
                                              .https = trustingTestServer(),
                                              .firstCheckDelay = firstCheckDelay,
                                              .now = [this] { return now; }};
    };
    UpdateCheckingService check(options(1h));
    auto first = check.checkForUpdate(true);
    await(check.checkForUpdate(true)); // returns at once while the first one runs
    await(std::move(first));
    // The second call found a check running and sent nothing, which leaves one request.
    EXPECT_EQ(server.requests().size(), 1);

    UpdateCheckingService delayed(options(50ms));
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2; })); // its first check

    // This service has two checks that could reach the server: the delayed one set up on
    // construction and the one started by hand on the next line.
    auto disposed = std::make_unique<UpdateCheckingService>(options(50ms));
    auto running = disposed->checkForUpdate(true);
    disposed.reset(); // the running check ends without touching it; the delayed one never runs
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 3; })) << "the running check goes on";
    spin(300ms); // long past the delayed check's time
    // One request each from `check`, `delayed` and the running check. A fourth would come from the
    // disposed service's timer.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(UpdateCheckTest, TheHourlyCheckSetsTheSeasonalThemeOfTheLocalDate)
{
    // An empty document offers no release, so these checks affect nothing but the theme.
    TestHttpServer server([&](const auto &) { return jsonReply("{}"); }, TestHttpServer::Mode::answer, true);
    auto check = service(server);
    SeasonalTheme::activeEgg().add(UiEggEnum::halloween); // chosen by an argument at start
    now = QDateTime(QDate(2025, 12, 24), QTime(12, 0));   // noon local time
    await(check->checkForUpdate(true));
    EXPECT_EQ(SeasonalTheme::activeEgg().value(), UiEggEnum::halloween); // the first check leaves it
    await(check->checkForUpdate());
    EXPECT_EQ(SeasonalTheme::activeEgg().value(), UiEggEnum::newYear);
    // The active egg is process-wide, and a date without a theme also empties it again at the end
    // of the test.
    now = QDateTime(QDate(2025, 3, 10), QTime(12, 0));
    await(check->checkForUpdate());
    EXPECT_EQ(SeasonalTheme::activeEgg().value(), std::nullopt);
}

TEST(VersionDocumentTest, SkippingABuildStoresItInTheDialogState)
{
    // `skipVersion` writes into the current dialog state, so one must be installed first. This
    // test does not use the fixture and has to remove the state itself.
    UiDialogConstants::setCurrent(
        std::make_unique<UiDialogConstants>(UiDialogConstants::Values{}, nullptr, false));
    UpdateCheckingService::skipVersion({QStringLiteral("1.2.0"), 141, {}, {}});
    EXPECT_EQ(UiDialogConstants::current()->values().skippedBuild, 141);
    UiDialogConstants::setCurrent(nullptr);
}
