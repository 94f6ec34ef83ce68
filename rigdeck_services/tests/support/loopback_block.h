#pragma once

#include <QString>
#include <gtest/gtest.h>

namespace testing_support {

// The addresses a test gives its emulated devices: 127.<net>.<block>.<host>, all loopback on
// Linux. Tests run side by side, so each takes a block no other test takes: grep the tests for
// a net before taking it.
class LoopbackBlock {
public:
    constexpr LoopbackBlock(int net, int block) : _net(net), _block(block) { }

    // The running test's block in a file whose tests take the nets from `firstNet` on: chosen by
    // the line the test is declared on, so no two tests of the file share one.
    static LoopbackBlock ofCurrentTest(int firstNet)
    {
        const int line = currentTestLine();
        return {firstNet + line / 256, line % 256};
    }
    static int currentTestLine() { return testing::UnitTest::GetInstance()->current_test_info()->line(); }

    QString address(int host) const { return prefix() + QString::number(host); }
    // "127.n.b.first-last", a range as the program reads it.
    QString range(int first, int last) const
    {
        return address(first) + QLatin1Char('-') + QString::number(last);
    }
    // "127.n.b.", for an address whose host is written later.
    QString prefix() const { return QStringLiteral("127.%1.%2.").arg(_net).arg(_block); }

private:
    int _net;
    int _block;
};

} // namespace testing_support
