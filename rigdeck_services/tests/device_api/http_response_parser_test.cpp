#include "device_api/http_client/http_headers.h"
#include "device_api/http_client/http_response_parser.h"
#include "exceptions/http_client_error.h"

#include <gmock/gmock.h>

namespace {

struct Outcome {
    int status;
    QByteArray body;
};

// Feeds `reply` byte by byte, so that every state resumes where a read ended; then closes.
Outcome parse(const QByteArray &reply)
{
    HttpResponseParser parser;
    for (const char byte : reply)
        parser.feed(QByteArrayView(&byte, 1));
    parser.close();
    return {parser.response().statusCode.value_or(-1), parser.response().body};
}

TEST(HttpResponseParserTest, FramesTheBodyAsTheReplySays)
{
    struct Case {
        const char *name;
        QByteArray reply;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"},
        {"chunks with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\n1\r\n!\r\n0\r\nX-Sum: "
         "1\r\n\r\n",
         200, "hello!"},
        {"until the connection closes", "HTTP/1.0 200 OK\r\n\r\n{\"a\":1}", 200, "{\"a\":1}"},
        {"an interim reply first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok", 201, "ok"},
        {"bare line feeds", "HTTP/1.1 404 Not Found\nContent-Length: 3\n\nnot", 404, "not"},
        {"no body for 204 whatever it says", "HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n", 204, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = parse(c.reply);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.body, c.body);
    }
}

TEST(HttpResponseParserTest, KeepsStatusMessageAndEveryHeaderLine)
{
    HttpResponseParser parser;
    parser.feed("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"a\"\r\n"
                "www-authenticate: Digest realm=\"b, c\", nonce=\"n\"\r\nContent-Length: 0\r\n\r\n");

    ASSERT_TRUE(parser.isComplete());
    EXPECT_EQ(parser.response().statusMessage, "Unauthorized");
    EXPECT_EQ(parser.response().headers.value(1).first, "www-authenticate");
    EXPECT_THAT(headerValues(parser.response().headers, "WWW-Authenticate"),
                testing::ElementsAre("Basic realm=\"a\"", "Digest realm=\"b, c\", nonce=\"n\""));
}

TEST(HttpResponseParserTest, RefusesWhatCannotBeRead)
{
    struct Case {
        QByteArray reply;
        const char *error;
    };
    const Case cases[] = {
        {"", "Connection closed without a reply"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort",
         "Connection closed before the reply was complete"},
        {"SSH-2.0-dropbear\r\n", "Invalid reply: status line"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "Invalid reply: chunk size"},
        {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", "Invalid reply: Content-Length"},
    };
    for (const auto &c : cases) {
        QString message;
        try {
            parse(c.reply);
        } catch (const HttpClientError &error) {
            message = error.message().value_or(QString());
        }
        EXPECT_EQ(message.toStdString(), c.error) << c.reply.toStdString();
    }
}

} // namespace
