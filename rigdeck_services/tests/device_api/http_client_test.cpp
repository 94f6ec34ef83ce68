/*
 * Drives the HTTP client over real sockets against a scripted local server, from inside pool
 * workers. The server's handler chooses the reply bytes and whether the connection is then closed,
 * which lets a test stall a request in a given phase, trickle bytes or keep the connection for
 * later. The tests then look at both ends: the response or error the client gave, and the requests
 * and connections the server counted. They cover time-outs, size and JSON limits, headers,
 * redirects, cancellation, reuse of connections and certificates.
 */
#include "device_api/http_client/device_connections.h"
#include "device_api/http_client/http_client.h"
#include "exceptions/app_exception.h"
#include "exceptions/http_client_error.h"
#include "test_http_server.h"
#include "util/json/bounded_json.h"
#include "worker_pool_fixture.h"

#include <QUrl>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using Mode = TestHttpServer::Mode;

namespace {

// Builds a new client on each call, so anything that carries over between two calls, such as an
// open connection, isn't held by the client object.
HttpClient clientFor(const TestHttpServer &server, DeviceApiTimeouts timeouts = {},
                     bool acceptAnyCertificate = false)
{
    return HttpClient(
        {.baseUrl = server.baseUrl(), .timeouts = timeouts, .acceptAnyCertificate = acceptAnyCertificate});
}

// The reply's remaining settings keep their defaults, under which the server closes the connection
// after answering. Tests that need it left open pass false themselves.
TestHttpServer::Reply ok(const QByteArray &body = "ok")
{
    return {TestHttpServer::response(200, "OK", {}, body)};
}

// Separates an absent header from one with an empty value, and takes the first value if there are
// several.
std::optional<QByteArray> headerOf(const TestHttpServer::Request &request, QByteArrayView name)
{
    const auto values = headerValues(request.headers, name);
    return values.isEmpty() ? std::nullopt : std::optional(values.first());
}

class HttpClientTest : public WorkerPoolFixture {
protected:
    HttpResponse send(const HttpClient &client, HttpRequest request = {})
    {
        // Client and request are captured by value, so the worker has its own copies and doesn't
        // depend on the caller's variables.
        return inWorker(
            [client, request](IsolateAbortSignal, IsolateSender<std::any>) -> QCoro::Task<HttpResponse> {
                co_return co_await client.send(request);
            });
    }

    // The error that sending throws.
    HttpClientError failure(const HttpClient &client, HttpRequest request = {})
    {
        // Only the client's own error type is caught. Others, such as a JSON limit being exceeded,
        // pass through to the test.
        try {
            send(client, std::move(request));
        } catch (const HttpClientError &error) {
            return error;
        }
        // Returned instead of failing here, so the caller's comparison of messages shows that
        // nothing was thrown.
        return HttpClientError(std::nullopt, QStringLiteral("<nothing thrown>"));
    }
};

TEST_F(HttpClientTest, EachPhaseTimesOutOnItsOwn)
{
    const auto silent = [](const auto &) { return TestHttpServer::Reply{{}, false}; };
    // The header announces 100 bytes but only 11 follow, so the client has a status and part of a
    // body and must go on waiting.
    const auto unfinished = [](const auto &) {
        return TestHttpServer::Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst bytes", false};
    };
    // Long enough that, in the rows using it, only the 200 ms override on the request can end the
    // wait. The order is connect, send, receive.
    const DeviceApiTimeouts patient{10s, 10s, 10s};
    struct Case {
        const char *name;
        TestHttpServer::Handler handler;
        Mode mode;
        DeviceApiTimeouts clientTimeouts;
        DeviceApiTimeouts requestTimeouts;
        // Also picks the verb: a row with a body is sent as POST, one without as GET. The upload
        // row uses 32 MiB so that the data can't all disappear into socket buffers while the
        // server isn't reading.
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
        // Even the row where a status line and some bytes arrived must give no response, since the
        // reply was never complete.
        EXPECT_FALSE(error.response());
    }
}

TEST_F(HttpClientTest, TrickledBytesCannotStretchARequestPastItsThreeTimeOutsAdded)
{
    // A byte every 20 ms keeps each phase's time-out from firing; only the deadline (100 +
    // 100 + 300 ms) ends the request.
    const auto trickle = [](QByteArray head) {
        // The handler sends the head and then one "x" every 20 ms, without closing.
        return [head](const auto &) { return TestHttpServer::Reply{head, false, "x", 20ms}; };
    };
    // The first row never ends its header line. The second would need 100000 * 20 ms, more than
    // half an hour, to finish its body.
    const std::pair<const char *, QByteArray> cases[] = {
        {"a header that trickles", "HTTP/1.1 200 OK\r\nX-Slow: "},
        {"a body that trickles", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"},
    };
    for (const auto &[name, head] : cases) {
        SCOPED_TRACE(name);
        TestHttpServer server(trickle(head));
        // Each wait between bytes is far below the 300 ms receive limit, so a limit restarted by
        // every byte would never fire.
        const auto error = failure(clientFor(server, {100ms, 100ms, 300ms}));
        EXPECT_EQ(error.message(), "Request deadline reached.");
    }
}

TEST_F(HttpClientTest, ATimeOutBelowOneMillisecondStillLimits)
{
    TestHttpServer server([](const auto &) { return TestHttpServer::Reply{{}, false}; });
    // Zero must not mean "no limit". With connect and send at 10 seconds, the receive limit is the
    // one that has to end the request.
    const auto error = failure(clientFor(server, {10s, 10s, 0ms}));
    EXPECT_EQ(error.message(), "Receive timeout reached.");
}

TEST_F(HttpClientTest, HeadersWithLineBreaksAreRefusedBeforeAnythingIsSent)
{
    TestHttpServer server([](const auto &) { return ok(); });
    // The message names the header but leaves out its value, which may be a credential.
    const QString badValue = QStringLiteral(
        "The value of the request header \"X-Token\" holds a line break or a NUL; nothing was sent");
    const QString badName = QStringLiteral(
        "A request header name is empty or holds a line break, a colon or a NUL; nothing was sent");
    // A line break would let a value start a header of its own, as X-Injected shows. The NUL row
    // gives the length 7 explicitly, because building from a plain literal would stop at the NUL
    // and leave the valid text "se".
    const std::pair<HttpHeaders, QString> cases[] = {
        {{{"X-Token", "secret\r\nX-Injected: 1"}}, badValue},
        {{{"X-Token", "secret\n"}}, badValue},
        {{{"X-Token", QByteArray("se\0cret", 7)}}, badValue},
        {{{"X-\r\nToken", "v"}}, badName},
        {{{"X-Token:", "v"}}, badName},
        {{{"", "v"}}, badName},
    };
    for (const auto &[headers, expected] : cases) {
        const auto error = failure(clientFor(server), {.headers = headers});
        EXPECT_EQ(error.message(), expected);
        EXPECT_FALSE(error.message().value_or(QString()).contains(u"secret"));
    }
    // Checked once for all the rows, which share one server: the headers have to be refused before
    // a request is written.
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(HttpClientTest, ARepliesBodyIsBoundedUnlessTheRequestRaisesTheBound)
{
    // 9 << 20 is 9437184 bytes, over the default bound of 8388608 (8 << 20) and under the 16777216
    // that the second request allows.
    const QByteArray nineMiB(9 << 20, 'b');
    TestHttpServer server([&](const auto &) { return ok(nineMiB); });

    EXPECT_EQ(failure(clientFor(server)).message(), "Reply too large: body over 8388608 bytes");
    EXPECT_EQ(send(clientFor(server), {.maxBodyBytes = 16 << 20}).body.size(), nineMiB.size());
}

TEST_F(HttpClientTest, AJsonBodyOverTheJsonLimitsFailsAsItArrivesAndOtherBodiesAreNotWatched)
{
    // An 8 MiB body announced, of which only its start ever comes.
    const QByteArray start = QByteArray(600, '[');
    // The announced length matches the default body bound, so the size alone is no reason to
    // refuse the reply.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 8388608\r\n\r\n";
    TestHttpServer deep([&](const auto &) { return TestHttpServer::Reply{head + start, false}; });
    // The same run of brackets behind a "<p>", which makes the body something other than JSON.
    TestHttpServer page([&](const auto &) { return ok("<p>" + start); });

    try {
        // The 20-second limit leaves room for the check to act on the 600 open brackets that have
        // arrived. A client that parsed only complete bodies would end with a time-out error here
        // instead.
        send(clientFor(deep, {.receiveTimeout = 20s}), {.jsonBody = true});
        ADD_FAILURE() << "the body was read";
    } catch (const bounded_json::LimitExceeded &error) {
        EXPECT_EQ(error.message(), QStringLiteral("error.json.too_deep"));
    }
    // Without the watch the client waits for the rest; a body that is no JSON is not watched.
    EXPECT_EQ(failure(clientFor(deep, {.receiveTimeout = 300ms})).message(), "Receive timeout reached.");
    // The request asks for the JSON watch here too, so it is the body's first characters that
    // leave it unwatched.
    EXPECT_EQ(send(clientFor(page), {.jsonBody = true}).body, "<p>" + start);
}

TEST_F(HttpClientTest, ThePoolAbortsWorkItReportedAsTimedOutClosingItsConnection)
{
    // Endless, and slow enough that no bound of the reply ends it first.
    TestHttpServer server([](const auto &) {
        // With neither a length nor a chunked encoding, an HTTP/1.1 body lasts until the
        // connection closes, so this reply has no end of its own.
        return TestHttpServer::Reply{"HTTP/1.1 200 OK\r\n\r\n", false, QByteArray(1024, 'x'), 10ms};
    });
    const auto client = clientFor(server);
    // Goes to the pool directly because the test needs a time limit on the task itself, apart from
    // those of the client.
    auto result = pool.runIsolatedTask(
        [client](IsolateAbortSignal signal, IsolateSender<std::monostate>) -> QCoro::Task<int> {
            // The bound of 1 TiB keeps the size check out of the way. The LL suffix is needed, as
            // shifting a 32-bit int by 40 is undefined. The signal is how the pool's abort reaches
            // the request.
            HttpRequest request{.cancelToken = signal, .maxBodyBytes = 1LL << 40};
            co_await client.send(std::move(request));
            co_return 0;
        },
        IsolateTaskOptions<std::monostate>{.overrideTaskTimeout = 300ms});

    EXPECT_THROW(testing_support::await(valueOf(result), 5s), AppException);
    // Taken after the caller has seen the time-out. The connection may close shortly before or
    // after this moment, and a close before it gives a negative difference, which passes as well.
    const auto timedOut = std::chrono::steady_clock::now();
    // The caller getting its error isn't enough: the work behind it must stop too, and the server
    // sees that as a closed connection.
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.closedConnections() == 1; }, 5s));
    EXPECT_LT(server.lastClose() - timedOut, 1s);
}

TEST_F(HttpClientTest, TheStatusTestDecidesWhichRepliesFail)
{
    TestHttpServer server([](const auto &) {
        return TestHttpServer::Reply{TestHttpServer::response(404, "Not Found", {}, "missing")};
    });

    // Without a status test of its own the request treats 404 as a failure, but the error still
    // carries the whole reply, so callers can read the device's message.
    const auto rejected = failure(clientFor(server));
    ASSERT_TRUE(rejected.response());
    EXPECT_EQ(rejected.response()->statusCode, 404);
    EXPECT_EQ(rejected.response()->statusMessage, "Not Found");
    EXPECT_EQ(rejected.response()->body, "missing");

    // The same reply becomes an ordinary response once the request's own test accepts it.
    const auto accepted = send(clientFor(server), {.validateStatus = [](auto) { return true; }});
    EXPECT_EQ(accepted.statusCode, 404);
    EXPECT_EQ(accepted.body, "missing");
}

TEST_F(HttpClientTest, RedirectsComeBackAsRepliesAndAreNotFollowed)
{
    TestHttpServer server([](const TestHttpServer::Request &request) {
        // Any other path gets a plain 200, so a client that followed the redirect would show up by
        // its status and by a second request.
        if (request.path == "/")
            return TestHttpServer::Reply{
                TestHttpServer::response(307, "Temporary Redirect", {{"Location", "/elsewhere"}})};
        return ok();
    });
    // Accepts 3xx, as the redirect would otherwise be raised as an error. A missing status is
    // rejected before it is dereferenced.
    const auto upTo399 = [](std::optional<int> status) { return status && *status >= 200 && *status <= 399; };

    const auto reply = send(clientFor(server), {.path = "/", .validateStatus = upTo399});

    EXPECT_EQ(reply.statusCode, 307);
    EXPECT_EQ(reply.header("location"), "/elsewhere");
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(HttpClientTest, RepeatedReplyHeadersKeepEachValueAndNoCookieIsSentBack)
{
    TestHttpServer server([](const auto &) {
        // The digest challenge and the date contain commas themselves, so joining repeated headers
        // with commas, or splitting on them, would damage the values.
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

    // Names are looked up without regard to case, and repeated values keep the order in which they
    // arrived.
    EXPECT_THAT(headerValues(reply.headers, "set-cookie"),
                ElementsAre("sysauth=abc; Path=/cgi-bin", "lang=en"));
    EXPECT_THAT(headerValues(reply.headers, "www-authenticate"),
                ElementsAre("Basic realm=\"device\"", "Digest realm=\"a, b\", nonce=\"n1\", qop=\"auth\""));
    EXPECT_THAT(headerValues(reply.headers, "DATE"), ElementsAre("Mon, 14 Dec 2026 09:00:00 GMT"));
    EXPECT_EQ(reply.header("x-device-mark"), "one");
    // Has to stop the test on a mismatch, because the next line indexes the second request.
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
    // This comparison is case-sensitive, so it shows that the name kept its spelling. It also
    // guards the next check: indexOf gives -1 for an absent name, which would pass as smaller than
    // any position.
    EXPECT_TRUE(names.contains("X-Api-Token")) << names.join(", ").toStdString();
    EXPECT_LT(names.indexOf("X-Api-Token"), names.indexOf("Content-Type"));
    // One value for Content-Type, the one given, with no default put in its place.
    EXPECT_EQ(headerOf(received, "content-type"), "text/plain");
}

TEST_F(HttpClientTest, CancellingAbortsTheRequestInFlight)
{
    TestHttpServer server([](const auto &) { return TestHttpServer::Reply{{}, false}; });
    // Time-outs of 10 seconds outlast the 5-second wait at the end, so the result can only come
    // from the abort.
    const auto client = clientFor(server, {10s, 10s, 10s});
    auto result = start([client](IsolateAbortSignal signal, IsolateSender<std::any>) -> QCoro::Task<QString> {
        HttpRequest request{.path = "/slow", .cancelToken = signal};
        try {
            co_await client.send(std::move(request));
        } catch (const HttpClientError &error) {
            co_return error.message().value_or(QString());
        }
        co_return QStringLiteral("<answered>");
    });
    // Waits until the server has read the request, so that the abort meets one in flight and not
    // one still to be sent.
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requests().size() == 1; }));

    result.abort();

    EXPECT_EQ(testing_support::await(valueOf(result), 5s), "Request cancelled.");
}

TEST_F(HttpClientTest, ReadsTakeTheConnectionAReplyLeftOpenAndSendAgainWhenItWasClosed)
{
    // Repeatable marks a request that may be sent again without harm. Only such a request may take
    // a kept connection, since that can turn out to be closed and force a second sending.
    const HttpRequest read{.repeatable = true};
    const HttpRequest command{}; // a GET that changes the device
    const HttpRequest post{.method = HttpMethod::post, .repeatable = false};
    const TestHttpServer::Reply open = {TestHttpServer::response(200, "OK", {}, "ok"), false};
    // Here the server leaves the socket open but announces the close in a header, so the client
    // must give up the connection on the header alone.
    const TestHttpServer::Reply closing = {
        TestHttpServer::response(200, "OK", {{"Connection", "close"}}, "ok"), false};
    // No bytes and then a close: what a client sees when a device drops a connection it had kept.
    const TestHttpServer::Reply silentClose = {{}, true};
    struct Case {
        const char *name;
        std::vector<TestHttpServer::Reply> replies; // to the requests in turn, on any connection
        std::vector<HttpRequest> requests;
        int connections;
    };
    // The connection count shows the choice made for each request. With read, command, post, the
    // read opens the first connection and the others each open their own, giving 3. In the last
    // row the second read takes the kept connection, loses it and goes out again on a new one: 2
    // connections, 3 replies for 2 requests.
    const Case cases[] = {
        {"reads after replies that left the connection open", {open, open, open}, {read, read, read}, 1},
        {"a reply left open serves a later read, whatever request it answered",
         {open, open},
         {post, read},
         1},
        {"commands and posts never take a kept connection", {open, open, open}, {read, command, post}, 3},
        {"a reply that asks for the close", {closing, open}, {read, read}, 2},
        {"the device closes after its reply", {ok(), ok()}, {read, read}, 2},
        // The kept connection closes without a reply to the second read: sent again, once.
        {"the kept connection fails before the reply", {open, silentClose, open}, {read, read}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        size_t next = 0;
        // The counter runs across connections, so a resent request takes the next reply. at()
        // throws if more requests arrive than the row has replies for.
        TestHttpServer server([&](const auto &) { return c.replies.at(next++); });
        // The requests go one after another, each with a new client and only after the previous
        // reply, so a connection can be free for the next one.
        for (const HttpRequest &request : c.requests)
            EXPECT_EQ(send(clientFor(server), request).body, "ok");
        EXPECT_EQ(server.acceptedConnections(), c.connections);
        // All the scripted replies must be used up, which catches a request that wasn't sent again
        // although its body check passed.
        EXPECT_EQ(next, c.replies.size());
    }
}

// A device's requests take turns on one connection per endpoint, TLS included, so that it is
// connected and handshaken once; a request that must not go twice gets a connection of its own,
// in its turn. The kept connection closes once the device's work ends.
TEST_F(HttpClientTest, ADevicesRequestsTakeTurnsOnOneKeptConnectionWithTlsToo)
{
    const HttpRequest read{.repeatable = true};
    const HttpRequest post{.method = HttpMethod::post};
    struct Case {
        const char *name;
        bool tls;
        std::vector<HttpRequest> requests; // sent all at once
        int connections;
    };
    // The reads share one connection, so four of them still count 1. The post opens its own
    // besides the shared one, which makes 2.
    const Case cases[] = {
        {"plain reads", false, {read, read, read, read}, 1},
        {"reads over TLS", true, {read, read, read, read}, 1},
        {"a post among reads", true, {read, post, read}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server(
            [](const auto &) {
                return TestHttpServer::Reply{TestHttpServer::response(200, "OK", {}, "ok"), false};
            },
            Mode::answer, c.tls);
        // Accepts any certificate, as the TLS rows talk to a server whose certificate is
        // self-signed.
        const HttpClient client = clientFor(server, {}, true);
        // All the tasks are started before the first is awaited. Awaiting inside the starting loop
        // would put the requests in sequence and never make them compete for the connection.
        std::vector<IsolateResult<std::any>> sending;
        for (const HttpRequest &request : c.requests)
            sending.push_back(start(
                [client, request](IsolateAbortSignal, IsolateSender<std::any>) -> QCoro::Task<std::any> {
                    co_return (co_await client.send(request)).body;
                }));
        for (const auto &result : sending)
            EXPECT_EQ(std::any_cast<QByteArray>(testing_support::await(valueOf(result))), "ok");
        EXPECT_EQ(server.acceptedConnections(), c.connections);

        // Only the host part is passed on, without scheme or port.
        const QString host = QUrl(server.baseUrl()).host();
        // The connections are reached through current(), so the call has to run in the pool's
        // worker and not on the test's thread. The host is captured by value for that reason.
        pool.callOn(0, [host] { DeviceConnections::current()->closeIdle(host); });
        // The server must see every connection closed, the post's own included, so none is left
        // behind after the work.
        EXPECT_TRUE(testing_support::waitUntil([&] { return server.closedConnections() == c.connections; }));
    }
}

TEST_F(HttpClientTest, OnlyClientsThatAcceptAnyCertificateTalkToSelfSignedDevices)
{
    TestHttpServer server([](const auto &) { return ok("secure"); }, Mode::answer, true);

    // The accepting client comes first and shows that the server works, so the refusal below can
    // be put down to the certificate.
    EXPECT_EQ(send(clientFor(server, {}, true), {.path = "/"}).body, "secure");

    const auto refused = failure(clientFor(server, {}, false), {.path = "/"});
    // The refusal comes before any HTTP reply, so there is no response. The message must exist,
    // but its wording is left open.
    EXPECT_FALSE(refused.response());
    EXPECT_THAT(refused.message().value_or(QString()).toStdString(), testing::Not(IsEmpty()));
}

} // namespace
