// Fleets from the command line and from files, their mistakes, the process's life cycle and a
// fleet of a thousand devices in one process.

#include "device_probe.h"
#include "emulator_process.h"
#include "util/json/json.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

TEST(Fleet, FileAndCommandLineGroupsTogether)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("fleet.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A fleet file of before the families took their enum names ("avalon" for canaan) still loads.
    file.write(R"({"devices": [
        {"family": "avalon", "count": 3, "first": "127.77.5.1", "model": "Avalon 1366", "mining": false,
         "pools": [{"url": "stratum+tcp://pool:3333", "user": "w1", "pass": "x"}]},
        {"family": "kelvo", "count": 2, "latency": 5}
    ]})");
    // Closing writes out the buffered text, which the emulator must find complete when it starts.
    file.close();

    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--fleet", path, "--device", "web-server:first=127.77.5.20"}))
        << emulator.errorOutput().toStdString();
    // Three Avalon devices with two ports make 6; the two kelvo devices and the web server add one
    // each.
    EXPECT_EQ(emulator.listenerCount(), 9); // Avalon devices listen on http and cgminer
    // A group without a first address follows the previous one.
    for (const char *url : {"http://127.77.5.3/", "http://127.77.5.5/", "http://127.77.5.20/"})
        EXPECT_EQ(httpGet(url).status, 200) << url;
    EXPECT_EQ(httpGet("http://127.77.5.4/").body.contains("PelmoraOS"), true);
    EXPECT_EQ(httpGet("http://127.77.5.6/").error, QNetworkReply::ConnectionRefusedError);
    EXPECT_EQ(emulator.stop(), 0); // SIGTERM ends it cleanly
}

TEST(Fleet, MistakesAreRefusedWithAReason)
{
    struct Case {
        QStringList arguments;
        const char *reason;
    } cases[] = {
        {{}, "no devices"},
        {{"--device", "toaster"}, "unknown family 'toaster'"},
        {{"--device", "bitmain:colour=red"}, "unknown key 'colour'"},
        {{"--device", "bitmain:count=0"}, "count"},
        {{"--device", "bitmain:first=10.0.0.1"}, "127.0.0.0/8"},
        {{"--device", "bitmain:first=127.255.255.255:count=2"}, "leave 127.0.0.0/8"},
        {{"--device", "bitmain:latency=soon"}, "latency"},
        {{"--device", "bitmain:misbehaviour=sulk"}, "no-answer"},
        {{"--device", "bitmain:first=127.77.5.1", "--device", "kelvo:first=127.77.5.1"},
         "two devices at 127.77.5.1"},
        {{"--fleet", "/nonexistent/fleet.json"}, "cannot read fleet file"},
        {{"--device", "kelvo", "--port", "telnet=23"}, "SERVICE=PORT"},
        {{"--device", "kelvo", "--port-offset", "70000"}, "out of range"},
        {{"--device", "kelvo", "--traffic", "/nonexistent/traffic.jsonl"}, "cannot write the traffic log"},
    };
    for (const Case &c : cases) {
        const auto outcome = testing_support::EmulatorProcess::run(c.arguments);
        EXPECT_EQ(outcome.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.errorOutput.contains(c.reason)) << outcome.errorOutput.toStdString();
        // A refused start must not announce itself as ready, or whoever waits for that word would
        // go on without devices.
        EXPECT_FALSE(outcome.output.contains("ready"));
    }
}

// The first emulator lives until the end of the test and so holds the address while the second one
// tries to take it.
TEST(Fleet, AnAddressAlreadyTakenFailsTheStart)
{
    testing_support::EmulatorProcess first;
    ASSERT_TRUE(first.start({"--device", "kelvo:first=127.77.5.40"})) << first.errorOutput().toStdString();
    const auto second = testing_support::EmulatorProcess::run({"--device", "kelvo:first=127.77.5.40"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.errorOutput.contains("cannot listen on 127.77.5.40:80"))
        << second.errorOutput.toStdString();
}

// The offset moves 443 to 20443 and 4028 to 24028. The port given for http stands as it is: 18080,
// neither 20080 nor 38080.
TEST(Fleet, PortsCanMoveForRunsWithoutRoot)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start(
        {"--device", "microBt:first=127.77.5.50", "--port-offset", "20000", "--port", "http=18080"}))
        << emulator.errorOutput().toStdString();
    // The redirect names the moved TLS port.
    EXPECT_EQ(httpGet("http://127.77.5.50:18080/").header("Location"), "https://127.77.5.50:20443/");
    EXPECT_EQ(httpGet("https://127.77.5.50:20443/").status, 200);
    // No request and no waiting: being able to connect is all that is checked on this port.
    EXPECT_TRUE(tcpExchange("127.77.5.50", 24028, {}, std::chrono::milliseconds(0)).connected);
}

// The log a benchmark replays a scan's exchanges from: each connection with its device, port and
// TLS, then each request answered on it, whole and alone, after its connection.
TEST(Fleet, TrafficLogHoldsEveryConnectionAndRequest)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("traffic.jsonl");
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "microBt:first=127.77.5.60", "--traffic", path}))
        << emulator.errorOutput().toStdString();
    // The three exchanges run one after the other, on ports 80, 443 and 4028; the expected rows
    // below rely on this order.
    EXPECT_EQ(httpGet("http://127.77.5.60/").status, 307);
    EXPECT_EQ(httpGet("https://127.77.5.60/").status, 200);
    const QByteArray command = R"({"command":"summary"})";
    EXPECT_TRUE(tcpExchange("127.77.5.60", 4028, command).closedByDevice);
    // The log is read after the process has ended, when nothing more can be added to it.
    ASSERT_EQ(emulator.stop(), 0);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Connections are found by their number, while requests keep the order of the log.
    std::map<int, Json> connections;
    std::vector<std::pair<int, QByteArray>> requests;
    // Trimming removes the final line break, which would otherwise leave an empty last line that
    // does not parse as JSON.
    for (const QByteArray &line : file.readAll().trimmed().split('\n')) {
        const Json entry = Json::parse(line.toStdString());
        const int connection = entry.at("connection").get<int>();
        // A line with "device" describes a connection; the others are requests that refer to one
        // by number.
        if (entry.contains("device")) {
            connections[connection] = entry;
            continue;
        }
        // Checked before the lookup below, since operator[] would quietly add an empty entry for
        // an unknown connection.
        ASSERT_TRUE(connections.count(connection)) << line.toStdString();
        EXPECT_GE(entry.at("replied").get<qint64>(), connections[connection].at("accepted").get<qint64>());
        // Requests are stored as Base64, so they are decoded before being compared with the bytes
        // sent.
        requests.emplace_back(connection, QByteArray::fromBase64(QByteArray::fromStdString(
                                              entry.at("request").get<std::string>())));
    }
    // One connection and one request for each exchange; the loop below also needs three requests
    // to index.
    ASSERT_EQ(connections.size(), 3u);
    ASSERT_EQ(requests.size(), 3u);
    const struct {
        int port;
        bool tls;
        const char *requestStart;
    } expected[] = {
        {80, false, "GET / HTTP/1.1\r\n"}, {443, true, "GET / HTTP/1.1\r\n"}, {4028, false, command}};
    for (size_t i = 0; i < 3; ++i) {
        const Json &connection = connections[requests[i].first];
        EXPECT_EQ(connection.at("device"), "127.77.5.60");
        EXPECT_EQ(connection.at("port"), expected[i].port);
        EXPECT_EQ(connection.at("tls"), expected[i].tls);
        // The HTTP requests are compared by their first line alone, as the headers after it are
        // the client's choice.
        EXPECT_TRUE(requests[i].second.startsWith(expected[i].requestStart))
            << requests[i].second.toStdString();
    }
    // The start was compared above; equality also rules out extra bytes after the command.
    EXPECT_EQ(requests[2].second, command); // nothing of another request
}

// Looks for a few names of families, keys and options in the help, not for its exact text.
TEST(Fleet, HelpNamesFamiliesAndKeys)
{
    const auto outcome = testing_support::EmulatorProcess::run({"--help"});
    EXPECT_EQ(outcome.exitCode, 0);
    for (const char *text : {"bitmain", "web-server", "misbehaviour", "--port-offset", "--fleet"})
        EXPECT_TRUE(outcome.output.contains(text)) << text;
}

TEST(Fleet, AThousandDevicesInOneProcess)
{
    testing_support::EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({"--device", "bitmain:count=1024:first=127.77.8.0"}))
        << emulator.errorOutput().toStdString();
    // Three listeners for each device, 3072 in all.
    EXPECT_EQ(emulator.listenerCount(), 3 * 1024);
    // The first device, one from the middle (number 384 counted from 0: 256 + 128) and the last;
    // 401 is the family's login challenge.
    for (const char *url : {"http://127.77.8.0/", "http://127.77.9.128/", "http://127.77.11.255/"})
        EXPECT_EQ(httpGet(url).status, 401) << url;
    // The first address after the group must have no listener, which shows that the count is not
    // exceeded.
    EXPECT_EQ(httpGet("http://127.77.12.0/").error, QNetworkReply::ConnectionRefusedError);
}

} // namespace
