#pragma once

#include "runtime/device_ip_address.h"

#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

class Farm;

// One address of a group as a scan hands it to the worker pool: small, with no text.
struct ScanAddress {
    int index; // the position among the group's enabled addresses
    int range; // the position of its range in the group
    quint32 ipCode;
    std::optional<int> port;

    DeviceIpAddress address() const { return DeviceIpAddress::fromIpCode(ipCode, port); }
};

// A group's enabled addresses cut into runs for the worker pool, so that a worker takes a run
// of addresses at a time rather than one: each run holds addresses of one worker (as `workerOf`
// names it for an address's code), at most `runLength` of them, in the group's order. Runs come
// out as they fill along the group, then the partly filled ones at its end.
class ScanRuns {
public:
    ScanRuns(const Farm &farm, int workers, std::function<int(quint32 ipCode)> workerOf, int runLength);

    // The next run; none once every address has been handed out.
    std::optional<std::vector<ScanAddress>> next();

private:
    struct Range {
        ScanAddress first;
        int length;
        bool ofPorts; // one address, a run of ports
    };

    std::optional<ScanAddress> nextAddress();

    std::vector<Range> _ranges; // the enabled ones
    std::function<int(quint32)> _workerOf;
    int _runLength;
    std::vector<std::vector<ScanAddress>> _filling; // by worker
    std::size_t _range = 0;
    int _offset = 0; // in the current range
    int _index = 0;  // among all enabled addresses
};
