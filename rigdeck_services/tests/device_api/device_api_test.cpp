/*
 * Runs device API requests against a local HTTP server and checks what the caller gets back, what
 * is logged on the way and what reaches the wire. A test builds a request, turns it into a fetch
 * request with a verb, path and parser, and performs it inside a pool worker. Whatever the worker
 * sends through the request's callback, log lines and upload progress alike, lands in the
 * fixture's list of sent values, from which the tests pick by type. The last tests need no server
 * and check status rules, progress conversion and the copying, casting and printing of requests.
 */
#include "device_api/device_api.h"
#include "device_api/device_api_request/update_firmware_param.h"
#include "exceptions/api_exception.h"
#include "runtime/logging/app_log_message.h"
#include "test_http_server.h"
#include "worker_pool_fixture.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::ElementsAre;

namespace {

// A vendor that sends a token header and a JSON content type on every request.
class VendorApi : public DeviceApi {
public:
    QCoro::Task<HttpHeaders> headersCreator(DeviceApiCall) const override
    {
        co_return HttpHeaders{{"Content-Type", "application/json"}, {"X-Device-Token", "t1"}};
    }
};

// These live at namespace scope, so the worker lambdas can use them without capturing them, and
// they outlast every request. Being const, they carry nothing over from one test to the next.
const DeviceApi baseApi;
const VendorApi vendorApi;

// Each call makes a new session, so two requests share one only if it was copied from one to the
// other. The iteration of 3 is an arbitrary mark that the copy test looks for later.
DeviceApiRequest<std::monostate> requestTo(const QString &baseUrl, DeviceApiTimeouts timeouts = {})
{
    return {{.client = HttpClient({.baseUrl = baseUrl, .timeouts = timeouts}),
             .host = DeviceIpAddress::fromAddress("127.0.0.1"),
             .iteration = 3,
             .apiSession = std::make_shared<ApiSession>()},
            std::monostate{}};
}

// D is the type of the request's payload and R what the parser returns. Callers spell out both,
// because a plain lambda or function passed as the parser doesn't let R be deduced.
template <typename D, typename R>
DeviceApiFetchRequest<D, R> fetch(HttpMethod method, QString path, std::function<R(const Json &)> parser,
                                  DeviceApiRequest<D> request)
{
    return DeviceApiFetchRequest<D, R>::fromDeviceApiRequest(method, std::move(path), std::move(parser),
                                                             std::move(request));
}

// The parser that hands back what it was given.
Json echo(const Json &json)
{
    return json;
}

// Gives only the response bytes and leaves the reply's other settings at their defaults.
TestHttpServer::Reply reply(const QByteArray &contentType, const QByteArray &body)
{
    return {TestHttpServer::response(200, "OK", {{"Content-Type", contentType}}, body)};
}

class DeviceApiTest : public WorkerPoolFixture {
protected:
    // Runs `perform(api, request)` in a worker with the worker's callback on the request.
    template <typename Perform>
    auto run(DeviceApiRequest<std::monostate> request, Perform perform, bool withCallback = true)
    {
        // The callback and the abort signal exist only once the worker has started, so they are
        // put on a copy of the request here. Without the callback the request has nowhere to
        // report to, which is what withCallback = false is for.
        return inWorker([request, perform, withCallback](IsolateAbortSignal signal,
                                                         IsolateSender<std::any> send) {
            return perform(
                request.copyWith({.callback = withCallback ? DeviceApiCallback(send) : DeviceApiCallback(),
                                  .cancelToken = signal}));
        });
    }

    // The values of type T that the work sent, in order.
    template <typename T>
    QList<T> sentOf() const
    {
        QList<T> values;
        // The pointer form of any_cast gives null for another type instead of throwing, so mixed
        // values can be filtered. The match is on the exact type: a float is not found when asking
        // for double.
        for (const auto &value : sent)
            if (const auto *typed = std::any_cast<T>(&value))
                values << *typed;
        return values;
    }

    QList<LeveledLogMessage> logLines() const { return sentOf<LeveledLogMessage>(); }
};

TEST_F(DeviceApiTest, TheParserSeesObjectsListsAsListAndAnythingElseAsEmpty)
{
    struct Case {
        QByteArray contentType;
        QByteArray body;
        Json parsed;
    };
    // A JSON array is wrapped as an object under the key "list", so parsers can count on an
    // object. The content type decides whether the body is decoded at all, and a bare number such
    // as 5 becomes an empty object.
    const Case cases[] = {
        {"application/json", R"({"a":1})", Json{{"a", 1}}},
        {"application/json; charset=utf-8", R"([1,2])", Json{{"list", {1, 2}}}},
        {"text/plain", R"({"a":1})", Json::object()}, // a text body stays text
        {"application/json", "5", Json::object()},
        {"text/html", "", Json::object()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // The handler refers to the current row, so the server has to live and die within one turn
        // of the loop.
        TestHttpServer server([&](const auto &) { return reply(c.contentType, c.body); });
        const auto parsed = run(requestTo(server.baseUrl()), [](auto request) {
            return baseApi.performRequest(fetch<std::monostate, Json>(HttpMethod::get, "/", echo, request));
        });
        EXPECT_EQ(parsed, c.parsed);
    }
}

TEST_F(DeviceApiTest, ASuccessfulRequestReportsATraceLineForItsDevice)
{
    TestHttpServer server([](const auto &) { return reply("application/json", "{}"); });

    run(requestTo(server.baseUrl()), [](auto request) {
        return baseApi.performRequest(
            fetch<std::monostate, Json>(HttpMethod::get, "/cgi-bin/stats.cgi", echo, request));
    });

    const auto lines = logLines();
    // An assertion that stops the test, since reading the first element of an empty list below
    // would be invalid.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].level, LogLevel::trace);
    EXPECT_EQ(lines[0].address, DeviceIpAddress::fromAddress("127.0.0.1"));
    EXPECT_EQ(lines[0].message,
              QStringLiteral("Request \"GET %1/cgi-bin/stats.cgi\" succeeded").arg(server.baseUrl()));
}

TEST_F(DeviceApiTest, AFailedRequestIsReportedAndRaisedAsApiException)
{
    TestHttpServer server([](const auto &) {
        return TestHttpServer::Reply{
            TestHttpServer::response(500, "Internal Server Error", {{"Content-Type", "text/plain"}})};
    });

    // Stays empty if nothing is thrown, so a request that wrongly succeeds fails the comparison
    // after the try block.
    QString message;
    try {
        run(requestTo(server.baseUrl()), [](auto request) {
            return baseApi.performRequest(
                fetch<std::monostate, Json>(HttpMethod::post, "/reboot", echo, request));
        });
    } catch (const ApiException &error) {
        message = error.toString();
    }

    // The exception carries the short text for the user, while the log line checked below holds
    // the verb, the URL and the client's details.
    EXPECT_EQ(message, "[500]: Internal Server Error");
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].level, LogLevel::debug);
    // Only the start is compared, because the rest of the details is free to vary. The text is
    // printed on failure to show what came instead.
    EXPECT_TRUE(lines[0].message.text.startsWith(
        QStringLiteral("Request \"POST %1/reboot\" failed.\nDetails: HTTP client error: Status 500 rejected")
            .arg(server.baseUrl())))
        << lines[0].message.text.toStdString();
}

TEST_F(DeviceApiTest, ARequestWithoutCallbackReportsNothing)
{
    TestHttpServer server([](const auto &) { return reply("application/json", "[]"); });
    const auto request = requestTo(server.baseUrl());
    // The explicit return type is needed: a body that only throws would otherwise be deduced as
    // void and not fit the parser's type.
    const auto throwingParser = [](const Json &) -> Json { throw std::runtime_error("unreadable"); };

    // The plain call covers a success, which would be logged as a trace line, and the safe call
    // below covers a failure in the parser. Neither may send anything when the callback is absent.
    run(
        request,
        [](auto r) {
            return baseApi.performRequest(fetch<std::monostate, Json>(HttpMethod::get, "/", echo, r));
        },
        false);
    const auto nothing = run(
        request,
        [=](auto r) {
            return baseApi.performRequestSafe(
                fetch<std::monostate, Json>(HttpMethod::get, "/", throwingParser, r));
        },
        false);

    EXPECT_FALSE(nothing);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(DeviceApiTest, SafeRequestsGiveNothingOnFailureAndStillReportItFromTheLevelTheRequestAsks)
{
    TestHttpServer server([](const auto &) { return reply("application/json", "{}"); });
    const auto throwingParser = [](const Json &) -> int { throw std::runtime_error("no such member"); };
    const auto nothingParser = [](const Json &) -> std::optional<int> { return std::nullopt; };
    const QString succeeded = QStringLiteral("Request \"GET %1/\" succeeded").arg(server.baseUrl());
    const QString parsingFailed = QStringLiteral("Parsing api response failed:");
    // The address has no test server behind it, so the request fails before any reply. This gives
    // a failure of the transport, next to the failure of the parser.
    const QString failed = QStringLiteral("Request \"GET http://127.0.0.1:1/\" failed.");

    // At level all, the messages follow the order of the three calls: the unreadable reply gives a
    // success line and then a parsing failure, the null result only a success line, and the
    // unreachable address one failure. Raising the level to debug drops the two trace lines, and
    // info drops the rest. The calls give nothing at any of these levels.
    const struct {
        LogLevel reportedFrom;
        QStringList messages;
    } cases[] = {
        {LogLevel::all, {succeeded, parsingFailed, succeeded, failed}},
        {LogLevel::debug, {parsingFailed, failed}}, // no trace line is even made
        {LogLevel::info, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(enumNameText(c.reportedFrom).toStdString());
        // The fixture's list keeps growing within a test, so without this the lines of the
        // previous level would be counted again.
        sent.clear();
        const auto requestAt = [&](const QString &url) {
            auto request = requestTo(url);
            request.reportedFrom = c.reportedFrom;
            return request;
        };
        const auto unparsed = run(requestAt(server.baseUrl()), [=](auto request) {
            return baseApi.performRequestSafe(
                fetch<std::monostate, int>(HttpMethod::get, "/", throwingParser, request));
        });
        // A parser that returns nullopt is no failure: the result is empty as for an error, but no
        // parsing failure is logged.
        const auto none = run(requestAt(server.baseUrl()), [=](auto request) {
            return baseApi.performRequestNullableSafe(
                fetch<std::monostate, std::optional<int>>(HttpMethod::get, "/", nothingParser, request));
        });
        const auto unreachable = run(requestAt("http://127.0.0.1:1"), [](auto request) {
            return baseApi.performRequestSafe(
                fetch<std::monostate, Json>(HttpMethod::get, "/", echo, request));
        });

        EXPECT_FALSE(unparsed);
        EXPECT_FALSE(none);
        EXPECT_FALSE(unreachable);
        QStringList messages;
        // Failures put their details on further lines. Only the first line is kept, as the details
        // depend on the cause.
        for (const auto &line : logLines())
            messages << line.message.text.section('\n', 0, 0);
        EXPECT_EQ(messages, c.messages);
        for (const auto &line : logLines())
            if (line.message.text == parsingFailed)
                EXPECT_EQ(line.error, LogText(QStringLiteral("no such member")));
    }
}

TEST_F(DeviceApiTest, AnApiExceptionOfTheResponseFactoryPassesUnchanged)
{
    class ErrorInBodyApi : public DeviceApi {
    public:
        // Decodes the body with the base class first, then turns the device's own message into an
        // exception. The HTTP status is 200, so this error can come only from the body.
        QCoro::Task<Json> responseFactory(HttpResponse response) const override
        {
            const Json body = co_await DeviceApi::responseFactory(std::move(response));
            throw ApiException::fromError(
                std::make_exception_ptr(std::runtime_error(body.at("Msg").get<std::string>())));
        }
    };
    // Static, so the lambda below can name it without a capture and it outlives the worker's use
    // of it.
    static const ErrorInBodyApi api;
    TestHttpServer server(
        [](const auto &) { return reply("application/json", R"({"Msg":"invalid command"})"); });

    QString innerError;
    try {
        run(requestTo(server.baseUrl()), [](auto request) {
            return api.performRequest(fetch<std::monostate, Json>(HttpMethod::get, "/", echo, request));
        });
    } catch (const ApiException &error) {
        // Had the exception been wrapped in another one on its way out, the inner text would no
        // longer be exactly the device's message.
        innerError = error.innerError().value_or(QString());
    }
    EXPECT_EQ(innerError, "invalid command");
}

TEST_F(DeviceApiTest, CancellationFailsThePendingRequest)
{
    // The server reads the request, sends no bytes and keeps the connection open, so the request
    // stays pending.
    TestHttpServer server([](const auto &) { return TestHttpServer::Reply{{}, false}; });
    // Each time-out is 10 seconds, longer than the 5 seconds the test waits at the end, so only
    // the abort can produce the expected result in time.
    const auto request = requestTo(server.baseUrl(), {10s, 10s, 10s});
    auto result =
        start([request](IsolateAbortSignal signal, IsolateSender<std::any>) -> QCoro::Task<QString> {
            // The signal has to be on the request for an abort of the task to reach the HTTP call.
            const auto cancellable = request.copyWith({.cancelToken = signal});
            try {
                co_await baseApi.performRequest(
                    fetch<std::monostate, Json>(HttpMethod::get, "/", echo, cancellable));
            } catch (const ApiException &error) {
                co_return error.toString();
            }
            // A marker that can't be mistaken for an error text, should the request be answered
            // after all.
            co_return QStringLiteral("<answered>");
        });
    // The abort must wait until the server has the request. Otherwise it could hit work that
    // hasn't sent anything, and the test would no longer cover a request in flight.
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requests().size() == 1; }));

    result.abort();

    EXPECT_EQ(testing_support::await(valueOf(result), 5s), "Request cancelled.");
}

TEST_F(DeviceApiTest, AFormGoesOutWithTheVendorHeaders)
{
    TestHttpServer server([](const auto &) { return reply("application/json", "{}"); });
    // The keys and values hold characters that mean something in a form: a space becomes %20, a
    // plus %2B and an ampersand %26, while the separators between pairs stay as they are. The
    // number 7 is written as plain text, and the pairs keep the order of the JSON.
    const QString form = DeviceApi::createUrlEncodedForm(
        Json{{"pool url", "stratum+tcp://p:3333"}, {"worker", "w.1&2"}, {"n", 7}});

    run(requestTo(server.baseUrl()), [form](auto request) {
        return vendorApi.performRequest(
            fetch<QString, Json>(HttpMethod::post, "/cgi-bin/set.cgi", echo, request.copyWithData(form)));
    });

    EXPECT_EQ(form, "pool%20url=stratum%2Btcp%3A%2F%2Fp%3A3333&worker=w.1%262&n=7");
    ASSERT_EQ(server.requests().size(), 1);
    const auto &received = server.requests().first();
    EXPECT_EQ(received.body, form.toUtf8());
    EXPECT_THAT(headerValues(received.headers, "X-Device-Token"), ElementsAre("t1"));
    // Exactly one Content-Type may arrive, and it is the vendor's, even though the body is a form.
    EXPECT_THAT(headerValues(received.headers, "Content-Type"), ElementsAre("application/json"));
}

TEST_F(DeviceApiTest, AMultipartUploadReportsItsProgressAndCarriesItsOwnContentType)
{
    // The directory is removed when this object goes out of scope, so it must outlive the upload
    // that reads from it.
    QTemporaryDir dir;
    const QString path = dir.filePath("firmware.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 3 << 20 is 3145728 bytes.
    const QByteArray firmware(3 << 20, 'f');
    file.write(firmware);
    // Closing flushes the buffered bytes to disk before the upload opens the file by its path.
    file.close();
    TestHttpServer server([](const auto &) { return reply("application/json", "{}"); });
    const UpdateFirmwareParam param{path};

    run(requestTo(server.baseUrl()), [param](auto request) {
        // The file goes out under the name and type given here, not under its name on disk,
        // firmware.bin.
        const MultipartForm form{.fields = {{"keep_settings", "true"}},
                                 .files = {{"datafile", param.file, "fw.tar.gz", "application/x-gzip"}}};
        return vendorApi.performRequest(fetch<MultipartForm, Json>(HttpMethod::post, "/cgi-bin/upgrade.cgi",
                                                                   echo, request.copyWithData(form)));
    });

    ASSERT_EQ(server.requests().size(), 1);
    const auto &received = server.requests().first();
    // The vendor asks for JSON on every request, but a multipart body can't be split by the
    // receiver without its boundary, so the form's own type has to win. value(0) gives an empty
    // string instead of failing when the header is absent.
    EXPECT_THAT(headerValues(received.headers, "Content-Type").value(0).toStdString(),
                testing::StartsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(received.body.contains("name=\"keep_settings\"\r\n\r\ntrue\r\n"));
    EXPECT_TRUE(received.body.contains("name=\"datafile\"; filename=\"fw.tar.gz\""));
    // The blank line ends the part's headers and the final line break belongs to the boundary, so
    // the file's bytes must sit between them unaltered.
    EXPECT_TRUE(received.body.contains("application/x-gzip\r\n\r\n" + firmware + "\r\n"));
    const auto values = sentOf<double>();
    ASSERT_FALSE(values.isEmpty());
    // Progress may repeat a value but never go back. The last value must be exactly 1.0, since a
    // sum equal to the total divides to one without rounding.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.last(), 1.0);
}

TEST(DeviceApiRulesTest, StatusesThatCountAsSuccess)
{
    // The rows sit on both sides of the borders: 200 to 299 count as success. No status at all, as
    // when no reply came, counts as failure.
    const std::pair<std::optional<int>, bool> cases[] = {
        {199, false}, {200, true}, {299, true}, {300, false}, {404, false}, {std::nullopt, false},
    };
    for (const auto &[status, success] : cases)
        EXPECT_EQ(baseApi.validateStatus(status), success) << status.value_or(-1);
}

TEST(DeviceApiRulesTest, UploadProgressIsSentOverTotalAndZeroWithoutTotal)
{
    QList<double> reported;
    const auto listener =
        DeviceApi::sendProgressConverter([&](std::any value) { reported << std::any_cast<double>(value); });

    // 25 of 100 is reported as 0.25. The second call would divide zero by zero, giving NaN, so a
    // total of zero must be reported as 0.0.
    listener(25, 100);
    listener(0, 0);
    listener(100, 100);

    EXPECT_THAT(reported, ElementsAre(0.25, 0.0, 1.0));
}

TEST(DeviceApiRequestTest, CopiesReplaceOnlyWhatTheyAreGiven)
{
    const auto original = requestTo("http://10.0.0.7", {.connectTimeout = 5s});
    // A second session, distinct from the one requestTo made. Shared pointers compare by address,
    // so the checks below show which session object each copy holds, not merely an equal one.
    const auto session = std::make_shared<ApiSession>();

    const auto withCallback = original.copyWith({.callback = [](std::any) {}});
    const auto withData = original.copyWithData(Json{{"a", 1}});
    // The payload type changes from none to a string here, and the session is replaced in the same
    // step.
    const auto withSession = original.copyWithData(QStringLiteral("x"), session);

    EXPECT_TRUE(withCallback.callback);
    EXPECT_EQ(withCallback.timeoutSettings, original.timeoutSettings);
    EXPECT_EQ(withData.apiSession, original.apiSession);
    EXPECT_EQ(withData.iteration, 3);
    EXPECT_EQ(withData.toString(), R"({"a":1})");
    EXPECT_EQ(withSession.apiSession, session);
    EXPECT_FALSE(withSession.apiSession->unlocked());
}

TEST(DeviceApiRequestTest, CastingAnErasedPayloadChecksItsType)
{
    // The payload is stored as std::any, so its type is known only at run time and the cast has to
    // check it.
    const auto erased =
        requestTo("http://10.0.0.7").copyWithData(std::any(UpdateFirmwareParam{"/tmp/fw.tar.gz"}));

    EXPECT_EQ(erased.cast<UpdateFirmwareParam>().toString(), "/tmp/fw.tar.gz");
    // The exact type must match: the parameter prints as a path, yet it can't be cast to a string.
    EXPECT_THROW(erased.cast<QString>(), std::bad_any_cast);
}

TEST(DeviceApiRequestTest, AFetchRequestShowsVerbBaseUrlAndPath)
{
    const auto request = requestTo("http://10.0.0.7");
    const auto text = [&](HttpMethod method, QString path) {
        return fetch<std::monostate, Json>(method, std::move(path), echo, request).toString();
    };

    // The URL is the base and the path joined as they are. The last case shows it: no slash is
    // added before "summary", and without a verb there is no leading space.
    EXPECT_EQ(text(HttpMethod::get, "/cgi-bin/stats.cgi"), "GET http://10.0.0.7/cgi-bin/stats.cgi");
    EXPECT_EQ(text(HttpMethod::post, "/reboot"), "POST http://10.0.0.7/reboot");
    EXPECT_EQ(text(HttpMethod::none, "summary"), "http://10.0.0.7summary");
}

} // namespace
