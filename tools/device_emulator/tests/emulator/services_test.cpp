// Each device listens on the ports of its family and nowhere else; addresses without a device
// refuse connections as on a real network.

#include "device_probe.h"
#include "emulator_process.h"

#include "test_event_loop.h"

#include <QTcpSocket>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// One row per device family: the ports that must accept a connection and those that must refuse
// it. A row's place in the table also gives its device's address.
struct ServiceCase {
    const char *family;
    QList<quint16> open;
    QList<quint16> closed;
};

const ServiceCase serviceCases[] = {
    {"bitmain", {80, 4028, 22}, {443}},    {"microBt", {80, 443, 4028}, {22}},
    {"canaan", {80, 4028}, {443, 22}},     {"luxor", {80, 4028}, {443, 22}},
    {"braiins", {80, 4028, 22}, {443}},    {"auradine", {80, 4028}, {443, 22}},
    {"kelvo", {80}, {443, 4028, 22}},      {"basic-auth", {80}, {443, 4028, 22}},
    {"web-server", {80}, {443, 4028, 22}},
};

QString addressOf(int index)
{
    return QString("127.77.3.%1").arg(index + 1);
}

TEST(Services, DevicesListenOnTheirFamilysPortsOnly)
{
    QStringList arguments;
    int listeners = 0;
    for (int i = 0; i < int(std::size(serviceCases)); ++i) {
        arguments << "--device" << QString("%1:first=%2").arg(serviceCases[i].family, addressOf(i));
        // Sums the open ports of all rows, 18 for the present table: 3+3+2+2+3+2+1+1+1.
        listeners += int(serviceCases[i].open.size());
    }
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start(arguments)) << emulator.errorOutput().toStdString();
    // Catches a surplus listener on a port that neither list of a row names, which the connections
    // below would not try.
    EXPECT_EQ(emulator.listenerCount(), listeners);

    for (int i = 0; i < int(std::size(serviceCases)); ++i) {
        // Only the connection counts here, so nothing is sent and the wait is zero.
        for (quint16 port : serviceCases[i].open)
            EXPECT_TRUE(tcpExchange(addressOf(i), port, {}, std::chrono::milliseconds(0)).connected)
                << serviceCases[i].family << " port " << port;
        // The exact error matters: a port that silently drops the connection would end in another
        // error and fail the test.
        for (quint16 port : serviceCases[i].closed)
            EXPECT_EQ(tcpExchange(addressOf(i), port, {}, std::chrono::milliseconds(0)).error,
                      QAbstractSocket::ConnectionRefusedError)
                << serviceCases[i].family << " port " << port;
    }
    // Next to the fleet, as on a real network.
    EXPECT_EQ(tcpExchange("127.77.3.200", 80, {}, std::chrono::milliseconds(0)).error,
              QAbstractSocket::ConnectionRefusedError);
    EXPECT_EQ(emulator.stop(), 0);
}

TEST(Services, CgminerApiAnswersOneJsonObjectEndedByNulThenCloses)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "luxor:first=127.77.3.101"}))
        << emulator.errorOutput().toStdString();

    // Each bad request has its own code: an unknown command gives 14, whatever the type of its
    // parameter, a missing command 24 and malformed JSON 23.
    struct Case {
        QByteArray request;
        int code;
    } cases[] = {
        {R"({"command":"no-such-command"})", 14},
        {R"({"command":"no-such-command","parameter":5})", 14},
        {R"({"parameter":"5"})", 24},
        {R"({"command":}garbage)", 23},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        const TcpExchange exchange = tcpExchange("127.77.3.101", 4028, c.request);
        ASSERT_TRUE(exchange.closedByDevice);
        // Must hold before the parse, since chopped(1) drops the last byte whatever it is. The
        // parse then throws on anything after the first object, which proves there is just one.
        ASSERT_TRUE(exchange.received.endsWith('\0'));
        const auto reply = nlohmann::json::parse(exchange.received.chopped(1).toStdString());
        EXPECT_EQ(reply["STATUS"][0]["STATUS"], "E");
        EXPECT_EQ(reply["STATUS"][0]["Code"], c.code);
    }
}

TEST(Services, RequestsSplitAcrossPacketsAreAnsweredWhole)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "luxor:first=127.77.3.111"}))
        << emulator.errorOutput().toStdString();

    for (quint16 port : {quint16(80), quint16(4028)}) {
        const QByteArray request = port == 80
                                       ? QByteArray("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                                       : QByteArray(R"({"command":"stats"})");
        QTcpSocket socket;
        QByteArray received;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
        socket.connectToHost("127.77.3.111", port);
        ASSERT_TRUE(socket.waitForConnected(5000));
        // Seven bytes end inside the first line or key, "GET / H" or {"comma, so neither protocol
        // can take the part for a whole request.
        socket.write(request.left(7));
        // Sends the first part at once, and the event loop then runs for 100 ms so that a
        // premature answer would reach the readyRead handler. Without this pause both parts could
        // arrive together and the test would prove nothing.
        socket.flush();
        testing_support::spin(std::chrono::milliseconds(100));
        EXPECT_TRUE(received.isEmpty()) << "answered a partial request on port " << port;
        socket.write(request.mid(7));
        // Both services close after their answer, HTTP because the request asks for it, so the
        // disconnection marks the end of the reply.
        EXPECT_TRUE(
            testing_support::waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
        received += socket.readAll();
        EXPECT_FALSE(received.isEmpty()) << "port " << port;
    }
}

TEST(Services, HttpsAndSshPortsSpeakTheirProtocols)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(
        emulator.start({"--device", "microBt:first=127.77.3.121", "--device", "braiins:first=127.77.3.122"}))
        << emulator.errorOutput().toStdString();

    // A self-signed certificate, which device clients accept.
    const HttpAnswer secure = httpGet("https://127.77.3.121/");
    EXPECT_EQ(secure.error, QNetworkReply::NoError);
    EXPECT_EQ(secure.status, 200);
    EXPECT_TRUE(secure.body.contains("luci_password"));

    // An SSH server sends its version line unasked, hence the empty request.
    const TcpExchange ssh = tcpExchange("127.77.3.122", 22, {}, std::chrono::milliseconds(500));
    EXPECT_TRUE(ssh.received.startsWith("SSH-2.0-")) << ssh.received.toStdString();
}

TEST(Services, HttpConnectionsStayOpenForTheNextRequest)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "kelvo:first=127.77.3.131"}))
        << emulator.errorOutput().toStdString();

    // Two requests in one write: two answers on the same connection, in order.
    const TcpExchange exchange = tcpExchange("127.77.3.131", 80,
                                             "GET / HTTP/1.1\r\nHost: x\r\n\r\n"
                                             "GET /missing HTTP/1.1\r\nHost: x\r\n\r\n",
                                             std::chrono::milliseconds(500));
    // HTTP/1.1 keeps a connection open unless a side asks to close it, and neither request does,
    // so the exchange ends by its 500 ms limit.
    EXPECT_FALSE(exchange.closedByDevice);
    const qsizetype second = exchange.received.indexOf("HTTP/1.1 404");
    EXPECT_TRUE(exchange.received.startsWith("HTTP/1.1 200 OK\r\n"));
    // A missing 404 gives -1 and one that came first gives 0, so only a 404 after the first answer
    // passes.
    EXPECT_GT(second, 0);
}

} // namespace
