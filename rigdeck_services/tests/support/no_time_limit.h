#pragma once

#include <chrono>

namespace testing_support {

// The time-out of a wait for what comes however slowly a busy machine brings it (a scan of
// thousands of devices, the application's start): no bound of its own, as any bound would only
// measure the machine; the test's time limit in the suite ends a wait that never ends.
inline constexpr std::chrono::milliseconds noTimeLimit = std::chrono::hours(24);

} // namespace testing_support
