// Devices that spoil their replies, on every port alike: the clients' time-outs and error paths
// must meet them.

#include "device_probe.h"
#include "emulator_process.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QByteArray rootRequest = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
const QByteArray statsRequest = R"({"command":"stats"})";

// A cgminer reply carries the second it was made in ("When"): two replies made a moment apart
// are compared without it.
QByteArray withoutTime(const QByteArray &reply)
{
    static const QRegularExpression when(QStringLiteral(R"("When":\d+)"));
    return QString::fromLatin1(reply).replace(when, QStringLiteral(R"("When":0)")).toLatin1();
}

TEST(Misbehaviour, EachModeSpoilsTheReplyItsOwnWay)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "braiins:first=127.77.4.1", "--device",
                                "braiins:first=127.77.4.2:misbehaviour=no-answer", "--device",
                                "braiins:first=127.77.4.3:misbehaviour=close-mid-reply", "--device",
                                "braiins:first=127.77.4.4:misbehaviour=garbage"}))
        << emulator.errorOutput().toStdString();

    for (const auto &[port, request] :
         {std::pair{quint16(80), rootRequest}, std::pair{quint16(4028), statsRequest}}) {
        SCOPED_TRACE(port);
        const QByteArray whole = tcpExchange("127.77.4.1", port, request).received;
        ASSERT_FALSE(whole.isEmpty());

        const TcpExchange silent = tcpExchange("127.77.4.2", port, request, std::chrono::milliseconds(300));
        EXPECT_TRUE(silent.connected);
        EXPECT_FALSE(silent.closedByDevice);
        EXPECT_TRUE(silent.received.isEmpty());

        const TcpExchange cut = tcpExchange("127.77.4.3", port, request);
        EXPECT_TRUE(cut.closedByDevice);
        EXPECT_FALSE(cut.received.isEmpty());
        EXPECT_LT(cut.received.size(), whole.size());
        EXPECT_TRUE(withoutTime(whole).startsWith(withoutTime(cut.received)));

        const TcpExchange garbage = tcpExchange("127.77.4.4", port, request);
        EXPECT_TRUE(garbage.closedByDevice);
        EXPECT_FALSE(garbage.received.isEmpty());
        EXPECT_FALSE(garbage.received.startsWith("HTTP/") || garbage.received.startsWith("{"));
    }
    // The SSH banner is spoilt the same way.
    EXPECT_TRUE(tcpExchange("127.77.4.2", 22, {}, std::chrono::milliseconds(300)).received.isEmpty());
}

TEST(Misbehaviour, JsonBombsTakeThePlaceOfEveryJsonReplyAndOfNothingElse)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "braiins:first=127.77.4.31:misbehaviour=deep-json:size=1000",
                                "--device", "kelvo:first=127.77.4.32:misbehaviour=bracket-run:size=4096"}))
        << emulator.errorOutput().toStdString();
    const QByteArray deep = "{\"STATUS\":" + QByteArray(999, '[') + QByteArray(999, ']') + '}';
    const QByteArray run = "{\"STATUS\":" + QByteArray(4096 - 10, '[');

    EXPECT_EQ(tcpExchange("127.77.4.31", 4028, statsRequest).received, deep + '\0');
    const QByteArray info =
        tcpExchange("127.77.4.32", 80, "GET /api/v1/info HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            .received;
    EXPECT_TRUE(info.startsWith("HTTP/1.1 200 OK\r\n")) << info.left(40).toStdString();
    EXPECT_TRUE(info.contains("\r\nContent-Length: 4096\r\n"));
    EXPECT_TRUE(info.endsWith("\r\n\r\n" + run));
    // A page that is no JSON comes as it is.
    EXPECT_TRUE(tcpExchange("127.77.4.31", 80, rootRequest).received.contains("<html"));
}

// A success that carries no reply: a login page or nothing, in place of the replies to the
// requests the device is told to spoil only; the other requests are answered as usual.
TEST(Misbehaviour, SuccessesWithoutTheReplyTakeThePlaceOfTheChosenRequestsOnly)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.startFleet(R"({"devices": [
        {"family": "kelvo", "first": "127.77.4.41", "misbehaviour": "login-page", "only": "GET /api/v1/info"},
        {"family": "kelvo", "first": "127.77.4.42", "misbehaviour": "empty-ok", "only": "GET /api/v1/info"}]})"))
        << emulator.errorOutput().toStdString();
    const QByteArray info = "GET /api/v1/info HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    const QByteArray status = "GET /api/v1/status HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

    const QByteArray page = tcpExchange("127.77.4.41", 80, info).received;
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n")) << page.toStdString();
    EXPECT_TRUE(page.contains("<input type=\"password\"")) << page.toStdString();
    const QByteArray empty = tcpExchange("127.77.4.42", 80, info).received;
    EXPECT_TRUE(empty.startsWith("HTTP/1.1 200 OK\r\n")) << empty.toStdString();
    EXPECT_TRUE(empty.endsWith("Content-Length: 0\r\nConnection: close\r\n\r\n")) << empty.toStdString();
    for (const char *device : {"127.77.4.41", "127.77.4.42"}) {
        const QByteArray usual = tcpExchange(device, 80, status).received;
        EXPECT_TRUE(usual.contains("application/json") && usual.contains("\"miner_state\"")) << device;
    }
}

// Hostile hosts keep their connection and keep sending; the trickle sends the true reply one
// byte a second, or at the pace its group asks for. Each exchange reads until the bytes the case
// needs have come, however slowly a busy machine sends them: a trickle's bytes can only come
// later than its pace, never sooner.
TEST(Misbehaviour, HostileModesKeepSendingAndNeverEnd)
{
    using namespace std::chrono_literals;
    struct Case {
        const char *mode;
        QByteArray start;
        qsizetype bytes;                // read until this many have come
        std::chrono::milliseconds pace; // the least time between two bytes
    };
    constexpr qsizetype endless = 256 * 1024;
    const Case cases[] = {
        {"endless-body", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html>", endless, 0ms},
        {"endless-archive", "HTTP/1.1 200 OK\r\nContent-Type: application/gzip\r\n\r\n\x1f\x8b\x08", endless,
         0ms},
        {"huge-content-length",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2147483648\r\n\r\n", endless, 0ms},
        {"endless-header", "HTTP/1.1 200 OK\r\nX-Filler: aaaa", endless, 0ms},
        {"huge-chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8000000000000000\r\naaaa",
         endless, 0ms},
        {"endless-continue", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n", endless, 0ms},
        {"trickle", "HTT", 3, 1000ms},
        {"trickle:trickle-every=100ms", "HTTP/", 5, 100ms},
    };
    QStringList arguments;
    for (int i = 0; i < int(std::size(cases)); ++i)
        arguments
            << "--device"
            << QStringLiteral("braiins:first=127.77.4.%1:misbehaviour=%2").arg(21 + i).arg(cases[i].mode);
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start(arguments)) << emulator.errorOutput().toStdString();

    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].mode);
        QElapsedTimer clock;
        clock.start();
        const TcpExchange exchange =
            tcpExchange(QStringLiteral("127.77.4.%1").arg(21 + i), 80, rootRequest, 10s, cases[i].bytes);
        const auto took = std::chrono::milliseconds(clock.elapsed());
        EXPECT_FALSE(exchange.closedByDevice);
        EXPECT_TRUE(exchange.received.startsWith(cases[i].start)) << exchange.received.left(80).toStdString();
        EXPECT_GE(exchange.received.size(), cases[i].bytes);
        // The first byte goes at once; a timer may fire a little early.
        EXPECT_GE(took, (cases[i].bytes - 1) * cases[i].pace * 9 / 10)
            << exchange.received.size() << " bytes";
    }
}

TEST(Misbehaviour, HttpClientsSeeTheirTimeOutOrAnError)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "web-server:first=127.77.4.11:misbehaviour=no-answer", "--device",
                                "web-server:first=127.77.4.12:misbehaviour=close-mid-reply", "--device",
                                "web-server:first=127.77.4.13:misbehaviour=garbage"}))
        << emulator.errorOutput().toStdString();

    const HttpAnswer silent = httpGet("http://127.77.4.11/", std::chrono::milliseconds(300));
    // Qt reports its transfer time-out as a cancelled or timed-out operation.
    EXPECT_TRUE(silent.error == QNetworkReply::OperationCanceledError ||
                silent.error == QNetworkReply::TimeoutError)
        << silent.error;
    for (const char *url : {"http://127.77.4.12/", "http://127.77.4.13/"}) {
        const HttpAnswer answer = httpGet(url);
        EXPECT_NE(answer.error, QNetworkReply::NoError) << url;
        EXPECT_NE(answer.status, 200) << url;
    }
}

TEST(Misbehaviour, LatencyDelaysEveryReply)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "bitmain:first=127.77.6.1:latency=0.3s"}))
        << emulator.errorOutput().toStdString();

    for (const auto &[port, request] :
         {std::pair{quint16(80), rootRequest}, std::pair{quint16(4028), statsRequest},
          std::pair{quint16(22), QByteArray()}}) {
        const TcpExchange exchange = tcpExchange("127.77.6.1", port, request, std::chrono::seconds(1));
        EXPECT_FALSE(exchange.received.isEmpty()) << port;
        EXPECT_GE(exchange.firstBytesAfter.count(), 300) << port;
    }
}

} // namespace
