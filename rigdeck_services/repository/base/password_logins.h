#pragma once

#include <QString>
#include <functional>

class Miner;

// Where a family's password login tells, on the main thread, which of the passwords it tried
// opened a device, so that the login in force remembers it (UnlockMethod::noteOpened). The
// window listens; with nobody listening (the command line) nothing is remembered.
namespace password_logins {

using Listener = std::function<void(const Miner &miner, const QString &password)>;

// `listener` hears every login from now on, in place of the one before.
void listen(const void *owner, Listener listener);
// Nobody hears the logins any longer, if `owner`'s listener still is the one.
void stop(const void *owner);
void opened(const Miner &miner, const QString &password);

} // namespace password_logins
