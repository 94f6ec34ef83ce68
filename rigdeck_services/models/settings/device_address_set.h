#pragma once

#include "runtime/device_ip_address.h"
#include "util/json/json.h"

#include <QtGlobal>
#include <vector>

// A set of device addresses held as runs of consecutive addresses of one port: a fleet's
// devices mostly stand side by side, so thousands of them take a few runs, in memory and in the
// stored form, a list of texts "a.b.c.d" or "a.b.c.d-e.f.g.h" (each address with ":port" when
// it has one).
class DeviceAddressSet {
public:
    bool empty() const { return _runs.empty(); }
    bool contains(const DeviceIpAddress &address) const;
    void insert(const DeviceIpAddress &address);
    // Whether the set held the address.
    bool erase(const DeviceIpAddress &address);

    // Fails with settings_json::ValueError for anything but a list of such texts.
    static DeviceAddressSet fromJson(const Json &json);
    Json toJson() const;

    bool operator==(const DeviceAddressSet &) const = default;

private:
    // Identity keys of DeviceIpAddress (code, plus the port above 32 bits): a run never spans two
    // ports.
    struct Run {
        qint64 first;
        qint64 last;
        bool operator==(const Run &) const = default;
    };

    void insertRun(Run run);
    // The run holding `key`, or the end.
    std::vector<Run>::const_iterator runOf(qint64 key) const;

    std::vector<Run> _runs; // ordered, apart from each other
};
