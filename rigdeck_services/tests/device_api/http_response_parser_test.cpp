/*
 * The tests hand literal reply bytes to a parser and compare the status, body, header lines or
 * error text that comes out. A reply goes in through feed(), in one piece or byte by byte, and
 * close() then marks the end of the connection, which is what finishes a body without a declared
 * length. Failures arrive as HttpClientError from either call, so the failure tests catch it and
 * compare its message. Later tests pass limits and a body sink to the constructor and check where
 * reading stops.
 */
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
    // An HttpClientError from feed() or close() passes straight through to the caller, so an
    // Outcome exists only for a reply that was read to its end.
    HttpResponseParser parser;
    for (const char byte : reply)
        parser.feed(QByteArrayView(&byte, 1));
    parser.close();
    // A status of -1 means that no status code was parsed; it matches no expected value in the
    // tables.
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
    // In the chunked row, `5;x=1` announces five bytes, `1` one more and `0` the end, which gives
    // "hello!"; the extension and the trailer line leave no trace in the body. The 204 row
    // announces nine bytes that never come, yet close() must not report it as cut short.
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
    // Nothing calls close() here: Content-Length: 0 alone must complete the reply at the blank
    // line.
    HttpResponseParser parser;
    parser.feed("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"a\"\r\n"
                "www-authenticate: Digest realm=\"b, c\", nonce=\"n\"\r\nContent-Length: 0\r\n\r\n");

    ASSERT_TRUE(parser.isComplete());
    EXPECT_EQ(parser.response().statusMessage, "Unauthorized");
    // Index 1 is the second header line, with its name spelled as it was received.
    EXPECT_EQ(parser.response().headers.value(1).first, "www-authenticate");
    // The lookup ignores case and returns one value per line in order of arrival. The comma inside
    // the second value must not split it.
    EXPECT_THAT(headerValues(parser.response().headers, "WWW-Authenticate"),
                testing::ElementsAre("Basic realm=\"a\"", "Digest realm=\"b, c\", nonce=\"n\""));
}

TEST(HttpResponseParserTest, RefusesWhatCannotBeRead)
{
    struct Case {
        QByteArray reply;
        const char *error;
    };
    // The first two rows fail in close(), the others while bytes are still being fed. A status
    // code needs exactly three digits, and a chunk size bare hex digits, so a sign or an 0x prefix
    // is refused. In the last row the size 5 covers "hello", which leaves "!" where the line end
    // belongs.
    const Case cases[] = {
        {"", "Connection closed without a reply"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort",
         "Connection closed before the reply was complete"},
        {"SSH-2.0-dropbear\r\n", "Invalid reply: status line"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "Invalid reply: chunk size"},
        {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", "Invalid reply: Content-Length"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0x10\r\n\r\n", "Invalid reply: Content-Length"},
        {"HTTP/1.1 2000 OK\r\n\r\n", "Invalid reply: status code"},
        {"HTTP/1.1 20 OK\r\n\r\n", "Invalid reply: status code"},
        {"HTTP/1.1 +20 OK\r\n\r\n", "Invalid reply: status code"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n+5\r\nhello\r\n0\r\n\r\n",
         "Invalid reply: chunk size"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x5\r\nhello\r\n0\r\n\r\n",
         "Invalid reply: chunk size"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello!\r\n0\r\n\r\n",
         "Invalid reply: chunk not followed by a line end"},
    };
    for (const auto &c : cases) {
        // Stays empty if nothing is thrown, which fails the comparison below because every
        // expected text is non-empty.
        QString message;
        try {
            parse(c.reply);
        } catch (const HttpClientError &error) {
            message = error.message().value_or(QString());
        }
        EXPECT_EQ(message.toStdString(), c.error) << c.reply.toStdString();
    }
}

// A reply of any size ends at the first bound it crosses, while it is still arriving: the
// parser never holds more than a bound's worth of it.
TEST(HttpResponseParserTest, AReplyOverABoundFailsAsItArrives)
{
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    // One line is 10 + 4000 + 2 = 4012 bytes, so the 66th passes 262144 bytes in total, well
    // before the limits of 256 lines or 65536 bytes a line can apply.
    const QByteArray header = "X-Filler: " + QByteArray(4000, 'h') + "\r\n";
    struct Case {
        const char *name;
        QByteArray start;  // fed once
        QByteArray repeat; // then fed again and again
        qint64 maxBody;
        const char *error;
    };
    // Each row is built to cross one bound first. Short header lines of five bytes reach the line
    // count at about 1300 bytes, far below the byte limit. Chunks of hex 100, or 256 bytes, fill
    // the 1024 exactly after four, so the fifth fails. The 2^63 chunk is one more than a signed
    // 64-bit integer holds.
    const Case cases[] = {
        {"a header line that never ends", ok + "X-Filler: ", QByteArray(4096, 'h'), 1024,
         "Reply too large: a line over 65536 bytes"},
        {"a status line that never ends", "HTTP/1.1 200 ", QByteArray(4096, 'o'), 1024,
         "Reply too large: a line over 65536 bytes"},
        {"endless header lines", ok, header, 1024, "Reply too large: headers over 262144 bytes"},
        {"endless short header lines", ok, "a:b\r\n", 1024, "Reply too large: more than 256 header lines"},
        {"endless interim replies",
         {},
         "HTTP/1.1 100 Continue\r\n\r\n",
         1024,
         "Reply too large: more than 16 interim replies"},
        {"a Content-Length over the body bound", ok + "Content-Length: 2147483648\r\n\r\n", "x", 1024,
         "Reply too large: body over 1024 bytes"},
        {"a Content-Length beyond 64 bits", ok + "Content-Length: 99999999999999999999999\r\n\r\n", "x", 1024,
         "Reply too large: body over 1024 bytes"},
        {"a body that runs until the close", ok + "\r\n", QByteArray(100, 'b'), 1024,
         "Reply too large: body over 1024 bytes"},
        {"a chunk of 2^63 bytes", chunked + "8000000000000000\r\n", "x", 1 << 20,
         "Reply too large: body over 1048576 bytes"},
        {"a chunk size of many digits", chunked + "00000000000000000000000000000000000001", "0", 1024,
         "Reply too large: a line over 65536 bytes"},
        {"chunks that add up past the bound", chunked, "100\r\n" + QByteArray(256, 'c') + "\r\n", 1024,
         "Reply too large: body over 1024 bytes"},
        {"trailers without end", chunked + "0\r\n", header, 1024,
         "Reply too large: headers over 262144 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponseParser parser(HttpReplyLimits{.maxBodyBytes = c.maxBody});
        QString message;
        try {
            parser.feed(c.start);
            // The cap of ten million bytes ends the test even if no bound is enforced. `repeat`
            // must not be empty, or `fed` would never grow.
            for (int fed = 0; fed < 10'000'000; fed += c.repeat.size())
                parser.feed(c.repeat);
        } catch (const HttpClientError &error) {
            message = error.message().value_or(QString());
        }
        EXPECT_EQ(message.toStdString(), c.error);
    }
}

TEST(HttpResponseParserTest, ABodyExactlyAtItsBoundIsRead)
{
    for (const QByteArray &reply : {QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfour"),
                                    QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                               "3\r\nfou\r\n1\r\nr\r\n0\r\n\r\n"),
                                    QByteArray("HTTP/1.1 200 OK\r\n\r\nfour")}) {
        HttpResponseParser parser(HttpReplyLimits{.maxBodyBytes = 4});
        parser.feed(reply);
        // Only the third reply needs this to end its body; for the other two, closing after
        // completion must do no harm.
        parser.close();
        EXPECT_EQ(parser.response().body, "four") << reply.toStdString();
    }
}

// A body handed to a sink arrives there whole and in order, however it is framed and split,
// with the reply's status; the reply holds none of it, and the body's bound holds over what the
// sink took.
TEST(HttpResponseParserTest, ABodyGoesToItsSinkAndStaysWithinItsBound)
{
    for (const QByteArray &reply : {QByteArray("HTTP/1.1 201 OK\r\nContent-Length: 4\r\n\r\nfour"),
                                    QByteArray("HTTP/1.1 201 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                               "3\r\nfou\r\n1\r\nr\r\n0\r\n\r\n"),
                                    QByteArray("HTTP/1.1 201 OK\r\n\r\nfour")}) {
        QByteArray taken;
        // The sink captures `taken` by reference, so `taken` is declared before the parser and
        // outlives it.
        HttpResponseParser parser(HttpReplyLimits{
            .maxBodyBytes = 4, .bodySink = [&](const HttpResponse &head, QByteArrayView piece) {
                // The status must already be set when the first piece of the body arrives.
                EXPECT_EQ(head.statusCode, 201);
                taken += piece;
            }});
        for (const char byte : reply)
            parser.feed(QByteArrayView(&byte, 1));
        parser.close();
        EXPECT_EQ(taken, "four") << reply.toStdString();
        EXPECT_TRUE(parser.response().body.isEmpty());
    }
    qint64 taken = 0;
    HttpResponseParser endless(
        HttpReplyLimits{.maxBodyBytes = 1024, .bodySink = [&](const HttpResponse &, QByteArrayView piece) {
                            taken += piece.size();
                        }});
    endless.feed("HTTP/1.1 200 OK\r\n\r\n");
    // Ten pieces make 1000 bytes; the eleventh would make 1100, over the bound of 1024, and must
    // be refused whole, before the sink sees any of it.
    EXPECT_THROW(for (int fed = 0; fed < 1'000'000; fed += 100) endless.feed(QByteArray(100, 'b')),
                 HttpClientError);
    EXPECT_EQ(taken, 1000);
}

} // namespace
