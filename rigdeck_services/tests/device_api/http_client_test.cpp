#include "device_api/http_client/http_client.h"
#include "exceptions/http_client_error.h"
#include "test_http_server.h"
#include "worker_pool_fixture.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using Mode = TestHttpServer::Mode;

namespace {

HttpClient clientFor(const TestHttpServer &server, DeviceApiTimeouts timeouts = {},
                     bool acceptAnyCertificate = false)
{
    return HttpClient(
        {.baseUrl = server.baseUrl(), .timeouts = timeouts, .acceptAnyCertificate = acceptAnyCertificate});
}

TestHttpServer::Reply ok(const QByteArray &body = "ok")
{
    return {TestHttpServer::response(200, "OK", {}, body)};
}

std::optional<QByteArray> headerOf(const TestHttpServer::Request &request, QByteArrayView name)
{
    const auto values = headerValues(request.headers, name);
    return values.isEmpty() ? std::nullopt : std::optional(values.first());
}

class HttpClientTest : public WorkerPoolFixture {
protected:
    HttpResponse send(const HttpClient &client, HttpRequest request = {})
    {
        return inWorker(
            [client, request](IsolateAbortSignal, IsolateSender<std::any>) -> QCoro::Task<HttpResponse> {
                co_return co_await client.send(request);
            });
    }

    // The error that sending throws.
    HttpClientError failure(const HttpClient &client, HttpRequest request = {})
    {
        try {
            send(client, std::move(request));
        } catch (const HttpClientError &error) {
            return error;
        }
        return HttpClientError(std::nullopt, QStringLiteral("<nothing thrown>"));
    }
};

TEST_F(HttpClientTest, EachPhaseTimesOutOnItsOwn)
{
    const auto silent = [](const auto &) { return TestHttpServer::Reply{{}, false}; };
    const auto unfinished = [](const auto &) {
        return TestHttpServer::Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst bytes", false};
    };
    const DeviceApiTimeouts patient{10s, 10s, 10s};
    struct Case {
        const char *name;
        TestHttpServer::Handler handler;
        Mode mode;
        DeviceApiTimeouts clientTimeouts;
        DeviceApiTimeouts requestTimeouts;
        QByteArray body;
        const char *expected;
    };
    const Case cases[] = {
        // The request's receive override leaves the client's connect time-out in force.
        {"server never accepts",
         silent,
         Mode::neverAccept,
         {200ms, 10s, 10s},
         {.receiveTimeout = 10s},
         {},
         "Connect timeout reached."},
        {"server never reads the upload",
         silent,
         Mode::neverRead,
         {10s, 200ms, 10s},
         {},
         QByteArray(32 << 20, 'x'),
         "Send timeout reached."},
        {"server never answers",
         silent,
         Mode::answer,
         patient,
         {.receiveTimeout = 200ms},
         {},
         "Receive timeout reached."},
        {"server never finishes its reply",
         unfinished,
         Mode::answer,
         patient,
         {.receiveTimeout = 200ms},
         {},
         "Receive timeout reached."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server(c.handler, c.mode);
        HttpRequest request{.method = c.body.isEmpty() ? HttpMethod::get : HttpMethod::post,
                            .path = "/",
                            .body = c.body,
                            .timeouts = c.requestTimeouts};
        const auto error = failure(clientFor(server, c.clientTimeouts), request);
        EXPECT_EQ(error.message(), c.expected);
        EXPECT_FALSE(error.response());
    }
}

TEST_F(HttpClientTest, TheStatusTestDecidesWhichRepliesFail)
{
    TestHttpServer server([](const auto &) {
        return TestHttpServer::Reply{TestHttpServer::response(404, "Not Found", {}, "missing")};
    });

    const auto rejected = failure(clientFor(server));
    ASSERT_TRUE(rejected.response());
    EXPECT_EQ(rejected.response()->statusCode, 404);
    EXPECT_EQ(rejected.response()->statusMessage, "Not Found");
    EXPECT_EQ(rejected.response()->body, "missing");

    const auto accepted = send(clientFor(server), {.validateStatus = [](auto) { return true; }});
    EXPECT_EQ(accepted.statusCode, 404);
    EXPECT_EQ(accepted.body, "missing");
}

TEST_F(HttpClientTest, RedirectsComeBackAsRepliesAndAreNotFollowed)
{
    TestHttpServer server([](const TestHttpServer::Request &request) {
        if (request.path == "/")
            return TestHttpServer::Reply{
                TestHttpServer::response(307, "Temporary Redirect", {{"Location", "/elsewhere"}})};
        return ok();
    });
    const auto upTo399 = [](std::optional<int> status) { return status && *status >= 200 && *status <= 399; };

    const auto reply = send(clientFor(server), {.path = "/", .validateStatus = upTo399});

    EXPECT_EQ(reply.statusCode, 307);
    EXPECT_EQ(reply.header("location"), "/elsewhere");
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(HttpClientTest, RepeatedReplyHeadersKeepEachValueAndNoCookieIsSentBack)
{
    TestHttpServer server([](const auto &) {
        return TestHttpServer::Reply{TestHttpServer::response(
            200, "OK",
            {{"Set-Cookie", "sysauth=abc; Path=/cgi-bin"},
             {"Set-Cookie", "lang=en"},
             {"WWW-Authenticate", "Basic realm=\"device\""},
             {"WWW-Authenticate", "Digest realm=\"a, b\", nonce=\"n1\", qop=\"auth\""},
             {"Date", "Mon, 14 Dec 2026 09:00:00 GMT"},
             {"X-Device-Mark", "one"}})};
    });

    const auto reply = send(clientFor(server), {.path = "/login"});
    send(clientFor(server), {.path = "/next"});

    EXPECT_THAT(headerValues(reply.headers, "set-cookie"),
                ElementsAre("sysauth=abc; Path=/cgi-bin", "lang=en"));
    EXPECT_THAT(headerValues(reply.headers, "www-authenticate"),
                ElementsAre("Basic realm=\"device\"", "Digest realm=\"a, b\", nonce=\"n1\", qop=\"auth\""));
    EXPECT_THAT(headerValues(reply.headers, "DATE"), ElementsAre("Mon, 14 Dec 2026 09:00:00 GMT"));
    EXPECT_EQ(reply.header("x-device-mark"), "one");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_FALSE(headerOf(server.requests()[1], "Cookie"));
}

TEST_F(HttpClientTest, HeadersGoOutInOrderWithTheirCase)
{
    TestHttpServer server([](const auto &) { return ok(); });

    send(clientFor(server), {.method = HttpMethod::post,
                             .path = "/cgi-bin/set.cgi",
                             .headers = {{"X-Api-Token", "t1"}, {"Content-Type", "text/plain"}},
                             .body = QByteArray("a=1")});

    ASSERT_EQ(server.requests().size(), 1);
    const auto &received = server.requests().first();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.path, "/cgi-bin/set.cgi");
    EXPECT_EQ(received.body, "a=1");
    QList<QByteArray> names;
    for (const auto &[name, value] : received.headers)
        names << name;
    EXPECT_TRUE(names.contains("X-Api-Token")) << names.join(", ").toStdString();
    EXPECT_LT(names.indexOf("X-Api-Token"), names.indexOf("Content-Type"));
    EXPECT_EQ(headerOf(received, "content-type"), "text/plain");
}

TEST_F(HttpClientTest, CancellingAbortsTheRequestInFlight)
{
    TestHttpServer server([](const auto &) { return TestHttpServer::Reply{{}, false}; });
    const auto client = clientFor(server, {10s, 10s, 10s});
    auto result = start([client](IsolateAbortSignal signal, IsolateSender<std::any>) -> QCoro::Task<QString> {
        // Named: GCC 12 destroys a braced temporary in a co_await expression twice.
        HttpRequest request{.path = "/slow", .cancelToken = signal};
        try {
            co_await client.send(std::move(request));
        } catch (const HttpClientError &error) {
            co_return error.message().value_or(QString());
        }
        co_return QStringLiteral("<answered>");
    });
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requests().size() == 1; }));

    result.abort();

    EXPECT_EQ(testing_support::await(valueOf(result), 5s), "Request cancelled.");
}

TEST_F(HttpClientTest, OnlyClientsThatAcceptAnyCertificateTalkToSelfSignedDevices)
{
    TestHttpServer server([](const auto &) { return ok("secure"); }, Mode::answer, true);

    EXPECT_EQ(send(clientFor(server, {}, true), {.path = "/"}).body, "secure");

    const auto refused = failure(clientFor(server, {}, false), {.path = "/"});
    EXPECT_FALSE(refused.response());
    EXPECT_THAT(refused.message().value_or(QString()).toStdString(), testing::Not(IsEmpty()));
}

} // namespace
