/*
 * Checks how HTTP replies and caught exceptions become an ApiException: a short message to show
 * and an inner error that keeps the detail. Replies go through fromResponse, while fromError takes
 * an exception_ptr and draws on the reply held by an HttpClientError, on that error's own texts,
 * or on a general fallback. The helpers build the replies and wrap error objects as exception
 * pointers. LogCapture counts the log events, since one failure is to be logged once even when it
 * is converted twice.
 */
#include "exceptions/api_exception.h"
#include "exceptions/http_client_error.h"
#include "log_capture.h"
#include "util/json/bounded_json.h"

#include <gtest/gtest.h>

namespace {
// An empty contentType adds no header at all, so a case can leave the type undeclared or append a
// header of its own afterwards.
HttpResponse response(int status, QByteArray contentType, QByteArray body, QString statusMessage = {})
{
    HttpResponse r{.statusCode = status, .statusMessage = std::move(statusMessage), .body = std::move(body)};
    if (!contentType.isEmpty())
        r.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    return r;
}

// Wraps an error as a caught exception would arrive, without a throw and catch in each test. The
// pointer holds the static type E, so pass the concrete error and not a reference to its base,
// which would slice it.
template <typename E>
std::exception_ptr thrown(E error)
{
    return std::make_exception_ptr(std::move(error));
}
} // namespace

// Each row pairs a reply with the exact message expected. Status 401 and 403 put "Unauthorized - "
// in front; a usable "err" entry then replaces the "[status]: text" form, so 400 with
// {"err":{"code":5}} gives just {"code":5}. Long texts are cut to 199 characters plus an ellipsis,
// 200 in all.
TEST(ApiException, FromResponseTable)
{
    struct Case {
        const char *name;
        HttpResponse response;
        QString message;
    };
    const QByteArray json = "application/json";
    const std::vector<Case> cases = {
        {"401 json err entry", response(401, json, R"({"err":"bad password"})"),
         "Unauthorized - bad password"},
        {"401 json without err", response(401, json, R"({"other":1})"),
         R"(Unauthorized - [401]: {"other":1})"},
        {"403 json err, header name in lower case",
         [] {
             // Built without a type so that the lower-case header appended next is the only one
             // the lookup can find.
             auto r = response(403, {}, R"({"err":"denied"})");
             r.headers.append(qMakePair(QByteArray("content-type"), QByteArray("application/json")));
             return r;
         }(),
         "Unauthorized - denied"},
        {"json err null", response(400, json, R"({"err":null})"), R"([400]: {"err":null})"},
        {"json err not a text", response(400, json, R"({"err":{"code":5}})"), R"({"code":5})"},
        {"json with charset never reads err",
         response(400, "application/json; charset=utf-8", R"({"err":"x"})"), R"([400]: {"err":"x"})"},
        {"json that does not parse", response(502, json, "<html>"), "[502]"},
        {"500 empty body gives status message", response(500, "text/plain", "", "Internal Server Error"),
         "[500]: Internal Server Error"},
        {"text body", response(404, "text/html", "not found", "Not Found"), "[404]: not found"},
        {"no status", HttpResponse{.body = "x"}, "[null]: x"},
        {"a page: its text only",
         response(401, "text/html",
                  "<html><head><title>401 Unauthorized</title><style>h1{color:red}</style></head><body>"
                  "<h1>401 Unauthorized</h1>\n<!-- note --><script>var a = '<b>';</script>"
                  "<p>Log in&nbsp;first &amp; try&#33; <a href=\"/\">again</a></p></body></html>"),
         "Unauthorized - [401]: 401 Unauthorized Log in first & try! again"},
        {"a page known by its markup alone", response(403, {}, "  <!DOCTYPE html><p>Forbidden</p>"),
         "Unauthorized - [403]: Forbidden"},
        {"a page with a title only",
         response(404, "text/html; charset=utf-8", "<title>Gone</title>", "Not Found"), "[404]: Gone"},
        {"a page without text", response(500, "text/html", "<html><body></body></html>", "Server Error"),
         "[500]: Server Error"},
        {"a long text", response(500, "text/plain", QByteArray(300, 'x')),
         "[500]: " + QString(199, u'x') + QChar(u'…')},
        {"a long page", response(500, "text/html", "<p>" + QByteArray(300, 'y') + "</p>"),
         "[500]: " + QString(199, u'y') + QChar(u'…')},
        {"a long err entry", response(400, json, R"({"err":")" + QByteArray(250, 'e') + R"("})"),
         QString(199, u'e') + QChar(u'…')},
    };

    for (const auto &c : cases) {
        // A fresh capture for each row, made before the conversion, so the count below belongs to
        // this reply alone.
        LogCapture log;
        const auto e = ApiException::fromResponse(c.response);
        EXPECT_EQ(e.message(), c.message) << c.name;
        // The inner error is the whole body, even where the message was shortened or stripped of
        // markup.
        EXPECT_EQ(e.innerError(), QString::fromUtf8(c.response.body)) << c.name;
        // Must be fatal, because the next line reads events[0].
        ASSERT_EQ(log.events.size(), 1u) << c.name;
        EXPECT_EQ(log.events[0].level, AppException::LogLevel::trace) << c.name;
    }
}

TEST(ApiException, FromClientErrorUsesResponseMessageOrUnderlyingError)
{
    // With a reply present, its "err" entry wins and "bad status" does not reach the message.
    const auto withResponse = ApiException::fromError(thrown(HttpClientError(
        response(401, "application/json", R"({"err":"locked"})"), QStringLiteral("bad status"))));
    EXPECT_EQ(withResponse.message(), "Unauthorized - locked");

    const auto withMessage = ApiException::fromError(thrown(
        HttpClientError(std::nullopt, QStringLiteral("connection timed out"), QStringLiteral("socket"))));
    EXPECT_EQ(withMessage.message(), "connection timed out");
    EXPECT_EQ(withMessage.innerError(), "HTTP client error: connection timed out\nError: socket");

    const auto onlyUnderlying = ApiException::fromError(
        thrown(HttpClientError(std::nullopt, std::nullopt, QStringLiteral("Connection refused"))));
    EXPECT_EQ(onlyUnderlying.message(), "Connection refused");
    // A missing message is written as "null" in the inner error, while the shown message falls
    // back to the underlying error.
    EXPECT_EQ(onlyUnderlying.innerError(), "HTTP client error: null\nError: Connection refused");
}

TEST(ApiException, FromAnyOtherErrorIsUnknownErrorWithItsText)
{
    const auto plain = ApiException::fromError(thrown(std::runtime_error("boom")));
    EXPECT_EQ(plain.message(), "Unknown error");
    EXPECT_EQ(plain.innerError(), "boom");

    // The text of a plain AppException goes to the inner error only, unlike the JSON limit error
    // tested below, whose key becomes the message.
    const auto app = ApiException::fromError(thrown(AppException(QStringLiteral("error.unsupported"))));
    EXPECT_EQ(app.message(), "Unknown error");
    EXPECT_EQ(app.innerError(), "error.unsupported");

    // An int does not derive from std::exception, so the conversion has to cope with a thrown
    // value that has no what().
    EXPECT_EQ(ApiException::fromError(thrown(42)).message(), "Unknown error");
}

TEST(ApiException, AReplyOverTheJsonLimitsKeepsItsMessage)
{
    // An error reply over the limits has no "err" entry to read; its text is shown, bounded.
    EXPECT_EQ(ApiException::fromResponse(response(502, "application/json", QByteArray(600, '['))).message(),
              "[502]: " + QString(199, u'[') + QChar(u'…'));
    try {
        bounded_json::parse(QByteArray(600, '['));
        ADD_FAILURE() << "parsed";
    } catch (...) {
        // current_exception() is taken inside the handler, as it returns a null pointer once no
        // exception is being handled.
        const auto error = ApiException::fromError(std::current_exception());
        EXPECT_EQ(error.message(), "error.json.too_deep");
        EXPECT_EQ(error.messageParams(), QStringList{QStringLiteral("512")});
        EXPECT_EQ(error.innerError(), "it is nested deeper than 512 levels");
    }
}

TEST(ApiException, ConvertingAnApiExceptionAgainKeepsItAndLogsNothingMore)
{
    // One capture spans both conversions: the first logs the single event and the second must add
    // none.
    LogCapture log;
    const auto first = ApiException::fromResponse(response(500, {}, "down"));
    const auto again = ApiException::fromError(thrown(first));
    EXPECT_EQ(again.message(), first.message());
    EXPECT_EQ(again.innerError(), first.innerError());
    EXPECT_EQ(log.events.size(), 1u);
}
