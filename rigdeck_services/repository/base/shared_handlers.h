#pragma once

#include "exceptions/api_exception.h"
#include "models/common/firmware_vendor_enum.h"
#include "models/settings/unlock_method.h"
#include "models/tasks/types/miner_restart_result.h"
#include "repository/base/repository_action_handler.h"

#include <QCoro/QCoroTask>
#include <any>
#include <optional>

class Miner;

// What several families do alike.
namespace shared_handlers {

// The unlock of families whose devices need no credentials (LuxOS, Braiins OS): it contacts
// nothing, stores a plain session and marks the device unlocked. Offered while locked.
RepositoryActionHandler<std::any, void, void> openUnlockHandler();

// After its firmware was removed, a device is another device: the next statistics update
// rediscovers it. Nothing to reboot or restart afterwards.
MinerRestartResult rescanAfterRemoval(Miner &miner);

// The unlock method of `family` in the UnlockSettings that an unlock request carries, when it
// is a login and password with both present; none for any other kind, which sends nothing.
// Throws AppException "error.no_unlock_method" when the settings hold no method for the family.
std::optional<UnlockMethod> loginPasswordMethod(const std::any &payload, FirmwareVendorEnum family);

// Stores the session a login gave and marks the device unlocked when the session proves the
// login. One that does not (a plain session, a login the device refused) is stored all the
// same, leaving the device locked, and fails the iteration with
// "error.repository.device_not_unlocked".
void sessionApplier(ApiSessionPtr session, Miner &miner);

// Awaits a login request: its result, or nothing when it failed in any way but a time-out. A
// device that did not answer in time is not one that refused the credentials, so the
// time-out is passed on.
template <typename T>
QCoro::Task<std::optional<T>> loginOrRefusal(QCoro::Task<T> login)
{
    std::optional<T> result;
    std::optional<ApiException> timedOut;
    try {
        result = co_await login;
    } catch (const ApiException &error) {
        if (isTimeoutError(error))
            timedOut = error;
    } catch (const std::exception &) { }
    if (timedOut)
        throw *timedOut;
    co_return result;
}

} // namespace shared_handlers
