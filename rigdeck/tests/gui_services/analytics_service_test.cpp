/*
 * Drives the analytics service against a loopback HTTPS server that answers 204, and reads back
 * the JSON the service posted. Initializing the service sends app_start and disposing of it sends
 * app_stop, with the reported events between them. The fixture owns the clock `now`, which the
 * service reads through a callback, so a test moves time by assigning to it. The checks of event
 * names and of an event's JSON need neither server nor clock.
 */
#include "app_services/analytics_service/analytics_service.h"
#include "https_fixture.h"
#include "shell_scope.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using namespace testing_support;

TEST(AnalyticsNameTest, RefusesReservedLongAndMalformedNames)
{
    struct Case {
        QString name;
        // Empty when the name is accepted, otherwise the exact text of the refusal.
        std::optional<QString> rejection;
    };
    // The two long names stand on either side of the limit: 40 characters pass and 41 are refused.
    // A leading digit and a hyphen each make a name invalid, while underscores are accepted.
    const Case cases[] = {
        {QStringLiteral("page_view"), QStringLiteral(" aborted - preserved event name")},
        {QStringLiteral("a"), std::nullopt},
        {QString(40, QLatin1Char('a')), std::nullopt},
        {QString(41, QLatin1Char('a')), QStringLiteral(" aborted - event name is to long")},
        {QStringLiteral("1st_event"), QStringLiteral(" aborted - event name invalid")},
        {QStringLiteral("group-open"), QStringLiteral(" aborted - event name invalid")},
        {QStringLiteral("execute_miner_command"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnalyticsService::nameRejection(c.name), c.rejection) << c.name.toStdString();
}

class AnalyticsTest : public testing::Test {
protected:
    // A complete set of options, with which the service is enabled. The clock callback captures
    // the fixture and reads `now` when called, so a service made from these options must not call
    // it after the fixture is gone.
    AnalyticsService::Options options(const TestHttpServer &server)
    {
        return {.endpoint = hostOf(server),
                .measurementId = QStringLiteral("G-TEST"),
                .apiSecret = QStringLiteral("secret22charactersxxxx"),
                .https = trustingTestServer(),
                .now = [this] { return now; }};
    }
    // The post of the event named `name`; the workers may deliver them in any order.
    Json posted(const char *name) const
    {
        for (const auto &request : server.requests()) {
            const Json body = Json::parse(request.body.toStdString());
            if (body.at("events").at(0).at("name") == name)
                return body;
        }
        // A null value: the at() calls of the tests throw on it, so a post that is not there fails
        // the test.
        return {};
    }

    ShellScope scope;
    // The 123 milliseconds show the form of the session identifier, which writes them as six
    // digits: 10:15:30.123000Z.
    QDateTime now = QDateTime(QDate(2025, 3, 1), QTime(10, 15, 30, 123), Qt::UTC);
    TestHttpServer server{
        [](const auto &) { return TestHttpServer::Reply{TestHttpServer::response(204, "No Content")}; },
        TestHttpServer::Mode::answer, true};
};

TEST_F(AnalyticsTest, PostsEachEventWithTheSessionsFieldsFromAWorker)
{
    AnalyticsService::initialize(options(server));
    // Waiting here before anything else is reported makes app_start the request at index 0, whose
    // method and address are checked below.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    // 90.9 seconds pass, which the later posts give in two units: engagement_time_msec is 90900,
    // and session_duration is 90, in whole seconds with the rest cut off.
    now = now.addMSecs(90'900);
    AnalyticsService::instance()->reportEvent(
        AnalyticsEvent(QStringLiteral("open_network_group"), {{"devices_count", 7}}));
    AnalyticsService::instance()->reportEvent(
        AnalyticsEvent(QStringLiteral("page_view"))); // refused, never sent
    AnalyticsService::dispose();
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 3; }));
    // Three posts are due: start, group and stop. The extra time lets a fourth one, such as the
    // refused page_view, arrive and break the count.
    spin(100ms);
    ASSERT_EQ(server.requests().size(), 3);

    const auto &start = server.requests().at(0);
    EXPECT_EQ(start.method, "POST");
    // The recorded path still has its query, so it is taken apart as a relative URL.
    const QUrl url(QString::fromLatin1(start.path));
    EXPECT_EQ(url.path(), QStringLiteral("/mp/collect"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("measurement_id")), QStringLiteral("G-TEST"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("api_secret")),
              QStringLiteral("secret22charactersxxxx"));
    const Json first = posted("app_start");
    EXPECT_EQ(first.at("events").at(0).at("name"), "app_start");
    EXPECT_EQ(first.at("events").at(0).at("params").at("session_id"), "2025-03-01T10:15:30.123000Z");
    const QString userId = QString::fromStdString(first.at("user_id").get<std::string>());
    EXPECT_EQ(userId.size(), 32);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(userId).hasMatch());

    const Json group = posted("open_network_group");
    EXPECT_EQ(group.at("user_id"), first.at("user_id")); // the installation keeps its identifier
    EXPECT_EQ(group.at("events").at(0).at("params").at("devices_count"), 7);
    EXPECT_EQ(group.at("events").at(0).at("params").at("engagement_time_msec"), 90'900);
    EXPECT_EQ(group.at("timestamp_micros"), now.toMSecsSinceEpoch() * 1000);
    const Json stop = posted("app_stop");
    EXPECT_EQ(stop.at("events").at(0).at("name"), "app_stop");
    EXPECT_EQ(stop.at("events").at(0).at("params").at("session_duration"), 90);
}

TEST_F(AnalyticsTest, StaysSilentUnlessEndpointIdentifierAndSecretAreAllSet)
{
    auto partial = options(server);
    // One missing value of the three is enough to disable the service.
    partial.apiSecret.clear();
    AnalyticsService service(partial);
    EXPECT_FALSE(service.isEnabled());
    service.reportEvent(AnalyticsEvent(QStringLiteral("app_start")));
    // That nothing is sent cannot be waited for as a condition, so a stray post gets 200 ms to
    // show up.
    spin(200ms);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(AnalyticsService(options(server)).isEnabled());
}

TEST(AnalyticsEventTest, StampsItsTimeAndMergesParameters)
{
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    // The event's own time wins over a timestamp passed as a parameter: 1000 ms becomes 1000000
    // microseconds, not 5. The copy is stamped one millisecond later, hence 1001000; its `a`
    // replaces the old value and `b` is added.
    const AnalyticsEvent event(QStringLiteral("x"), {{"a", 1}, {"timestamp_micros", 5}}, first);
    EXPECT_EQ(event.params().at("timestamp_micros"), 1'000'000);
    const AnalyticsEvent copy = event.copyWith({{"a", 2}, {"b", true}}, first.addMSecs(1));
    EXPECT_EQ(copy.toJson(),
              Json({{"name", "x"}, {"params", {{"a", 2}, {"timestamp_micros", 1'001'000}, {"b", true}}}}));
}
