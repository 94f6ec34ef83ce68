// How a scan hands the worker pool its addresses: runs of one worker's addresses cut from the
// group, and bare connects that leave only the addresses that accept one for a request.

#include "models/farm/farm.h"
#include "services/miner_discoverer/connect_sweep.h"
#include "services/miner_discoverer/scan_runs.h"
#include "test_event_loop.h"

#include <QTcpServer>
#include <gmock/gmock.h>
#include <map>
#include <unistd.h>

namespace {

DeviceIpAddress ip(const char *text)
{
    return DeviceIpAddress::fromAddress(QString::fromLatin1(text));
}

QStringList addressesOf(const std::vector<ScanAddress> &run)
{
    QStringList addresses;
    for (const ScanAddress &address : run)
        addresses << QStringLiteral("%1=%2").arg(address.index).arg(address.address().toString());
    return addresses;
}

// Worker of an address: its last octet (or port) modulo the worker count.
std::vector<QStringList> runsOf(const Farm &farm, int workers, int runLength)
{
    ScanRuns runs(
        farm, workers, [workers](quint32 ipCode) { return static_cast<int>(ipCode % workers); }, runLength);
    std::vector<QStringList> all;
    while (const auto run = runs.next())
        all.push_back(addressesOf(*run));
    return all;
}

TEST(ScanRunsTest, RunsHoldOneWorkersAddressesInTheGroupsOrderAndCoverEveryEnabledAddressOnce)
{
    const Farm farm(QStringLiteral("group"),
                    {IpAddressRange(ip("10.0.0.1"), ip("10.0.0.5")),
                     IpAddressRange(ip("10.0.1.1"), ip("10.0.1.9"), std::nullopt, false),
                     IpAddressRange(ip("10.0.2.1:8000"), ip("10.0.2.1:8002"))});
    struct Case {
        int workers;
        int runLength;
        std::vector<QStringList> runs;
    };
    const std::vector<Case> cases{
        {1,
         3,
         {{"0=10.0.0.1", "1=10.0.0.2", "2=10.0.0.3"},
          {"3=10.0.0.4", "4=10.0.0.5", "5=10.0.2.1:8000"},
          {"6=10.0.2.1:8001", "7=10.0.2.1:8002"}}},
        // Runs come out as they fill along the group, the partly filled ones at its end.
        {2,
         2,
         {{"0=10.0.0.1", "2=10.0.0.3"},
          {"1=10.0.0.2", "3=10.0.0.4"},
          {"4=10.0.0.5", "5=10.0.2.1:8000"},
          {"6=10.0.2.1:8001", "7=10.0.2.1:8002"}}},
        {2,
         8,
         {{"1=10.0.0.2", "3=10.0.0.4"},
          {"0=10.0.0.1", "2=10.0.0.3", "4=10.0.0.5", "5=10.0.2.1:8000", "6=10.0.2.1:8001",
           "7=10.0.2.1:8002"}}},
    };
    for (const Case &test : cases)
        EXPECT_EQ(runsOf(farm, test.workers, test.runLength), test.runs)
            << test.workers << " workers, runs of " << test.runLength;
}

// Something listens at one address, nothing at the other two: only the listening one is
// handed a connection, and the sweep ends without waiting for any time-out.
TEST(ConnectSweepTest, OnlyTheAddressesThatAcceptAConnectGetOne)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.143.0.2"))));
    const quint16 port = server.serverPort();
    const std::vector<ConnectSweep::Target> targets{
        {static_cast<quint32>(ip("127.143.0.1").ipCode()), port},
        {static_cast<quint32>(ip("127.143.0.2").ipCode()), port},
        {static_cast<quint32>(ip("127.143.0.3").ipCode()), port},
    };
    std::map<int, int> connected;
    IsolateAbortController never;
    ConnectSweep sweep(targets, std::chrono::seconds(30), never.signal(),
                       [&](int position, int descriptor) { connected[position] = descriptor; });
    testing_support::await(sweep.finished());

    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected.begin()->first, 1);
    EXPECT_TRUE(testing_support::waitUntil([&] { return server.hasPendingConnections(); }));
    ::close(connected.begin()->second);
}

} // namespace
