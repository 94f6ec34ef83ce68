/*
 * Forwards work to the registered runner; without one it throws from the call itself, not through
 * the result.
 */
#include "runtime/isolate/worker_pool.h"

#include "exceptions/app_exception.h"

namespace worker_pool {

IsolateResult<std::any> run(Work work, Options options)
{
    if (!runner)
        throw AppException(QStringLiteral("Isolate service is not initialized"));
    return runner(std::move(work), std::move(options));
}

} // namespace worker_pool
