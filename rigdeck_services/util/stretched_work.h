#pragma once

#include <QCoro/QCoroTask>
#include <functional>

namespace stretches {

// stretches::queue (util/deletion_in_stretches.h) as an awaitable: `step` runs on later turns of
// the main thread's loop, in the stretch every queued step shares, until it returns true, and
// then the awaiting coroutine goes on. Elsewhere than on the main thread the steps run at once.
QCoro::Task<void> run(std::function<bool()> step);

} // namespace stretches
