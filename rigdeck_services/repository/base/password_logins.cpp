/*
 * One static slot holds the listener and its owner's pointer; opened calls the listener
 * synchronously, or does nothing while the slot is empty.
 */
#include "repository/base/password_logins.h"

namespace password_logins {

namespace {

struct Current {
    const void *owner = nullptr;
    Listener listener;
};

// Main thread only.
Current &current()
{
    static Current held;
    return held;
}

} // namespace

void listen(const void *owner, Listener listener)
{
    current() = {.owner = owner, .listener = std::move(listener)};
}

void stop(const void *owner)
{
    // A late stop from a replaced owner must not clear the newer listener.
    if (current().owner == owner)
        current() = {};
}

void opened(const Miner &miner, const QString &password)
{
    if (const Listener &listener = current().listener)
        listener(miner, password);
}

} // namespace password_logins
