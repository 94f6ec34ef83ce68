/*
 * Shared steps for unlocking a device and for marking it after a firmware removal.
 * loginPasswordMethod picks the credentials out of a request's payload, and sessionApplier records
 * on the miner the session a login gave; openUnlockHandler needs neither.
 */
#include "repository/base/shared_handlers.h"

#include "exceptions/app_exception.h"
#include "models/miner/miner.h"
#include "models/settings/unlock_settings.h"

namespace shared_handlers {

RepositoryActionHandler<std::any, void, void> openUnlockHandler()
{
    return {
        .dataReceiver = [](DeviceApiRequest<std::any>) -> QCoro::Task<void> { co_return; },
        .dataApplier =
            [](const DeviceApiRequest<std::any> &, Miner &miner) {
                miner.apiSession = std::make_shared<const ApiSession>();
                miner.unlocked = true;
            },
        .availableWhenLocked = true,
    };
}

MinerRestartResult rescanAfterRemoval(Miner &miner)
{
    miner.flags.rescan = true;
    return {miner.shared_from_this(),
            MinerRestartResponse{.rebootRequired = false, .restartRequired = false}};
}

std::optional<UnlockMethod> loginPasswordMethod(const std::any &payload, FirmwareVendorEnum family)
{
    const auto *settings = std::any_cast<UnlockSettings>(&payload);
    // The default iterator only gives the conditional a second value; the null check below comes
    // first, so it is never compared.
    const auto found =
        settings ? settings->minersUnlock.find(family) : UnlockSettings::MinersUnlock::const_iterator();
    // A payload of another type, a family without an entry and an empty entry all end here.
    if (!settings || found == settings->minersUnlock.end() || !found->second)
        throw AppException(QStringLiteral("error.no_unlock_method"));
    const UnlockMethod &method = *found->second;
    if (method.type != UnlockTypeEnum::loginPassword || !method.login || !method.password)
        return std::nullopt;
    return method;
}

void sessionApplier(ApiSessionPtr session, Miner &miner)
{
    // The session is read before the move below empties the pointer; a null session counts as
    // locked.
    miner.unlocked = session && session->unlocked();
    miner.apiSession = std::move(session);
    if (!miner.unlocked)
        throw AppException(QStringLiteral("error.repository.device_not_unlocked"));
}

} // namespace shared_handlers
