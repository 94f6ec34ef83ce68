#pragma once

#include <QString>
#include <array>
#include <vector>

// The placeholders a pool URL or worker may hold, in catalogue order. Each is inserted and shown
// between braces; the variable expander expands all but proto-str.
enum class ChangePoolPatternEnum {
    account,
    worker,
    ip,
    ip1,
    ip2,
    ip3,
    ip4,
    mac,
    host,
    n,
    nn,
    nnn,
    protoStr,
    poolHost,
    port,
};

namespace change_pool_pattern {

struct Entry {
    ChangePoolPatternEnum member;
    const char *labelKey; // after "enum.change_pool_pattern."
    const char *placeholder;
};

inline constexpr std::array entries{
    Entry{ChangePoolPatternEnum::account, "account", "account"},
    Entry{ChangePoolPatternEnum::worker, "worker", "worker"},
    Entry{ChangePoolPatternEnum::ip, "ip", "ip"},
    Entry{ChangePoolPatternEnum::ip1, "ip1", "ip1"},
    Entry{ChangePoolPatternEnum::ip2, "ip2", "ip2"},
    Entry{ChangePoolPatternEnum::ip3, "ip3", "ip3"},
    Entry{ChangePoolPatternEnum::ip4, "ip4", "ip4"},
    Entry{ChangePoolPatternEnum::mac, "mac", "mac"},
    Entry{ChangePoolPatternEnum::host, "host", "host"},
    Entry{ChangePoolPatternEnum::n, "n", "n"},
    Entry{ChangePoolPatternEnum::nn, "nn", "nn"},
    Entry{ChangePoolPatternEnum::nnn, "nnn", "nnn"},
    Entry{ChangePoolPatternEnum::protoStr, "proto_str", "proto-str"},
    Entry{ChangePoolPatternEnum::poolHost, "pool_host", "pool-host"},
    Entry{ChangePoolPatternEnum::port, "port", "port"},
};

// What the worker's menu offers (before proto-str) and what the URL's does (after it).
std::vector<ChangePoolPatternEnum> workerVariables();
std::vector<ChangePoolPatternEnum> urlVariables();
// The worker menu's groups end after these.
bool endsMenuGroup(ChangePoolPatternEnum member);

const Entry &entry(ChangePoolPatternEnum member);
// "{ip4}".
QString token(ChangePoolPatternEnum member);
// The translated label.
QString tr(ChangePoolPatternEnum member);

} // namespace change_pool_pattern
