#pragma once

#include <memory>

// The login state a device request authenticates with. A new miner record holds a plain
// session, which proves no login; a vendor's unlock replaces it with a subclass of its own
// (token, cookie, digest state).
//
// Sessions are immutable and shared: a request copied into a worker thread carries the same
// object, so nothing may change one after it was made.
class ApiSession {
public:
    virtual ~ApiSession() = default;

    // Whether the session stands for a successful login. A plain session never does, so a
    // device whose login failed stays locked.
    virtual bool unlocked() const { return false; }
};

using ApiSessionPtr = std::shared_ptr<const ApiSession>;
