#pragma once

#include <memory>

// The login state a device request authenticates with. A new miner record holds a plain
// session, which proves no login; a vendor's unlock replaces it with a subclass of its own
// (token, cookie, digest state).
//
// Sessions are shared: a request copied into a worker thread carries the same object, so a
// session never changes after it was made, except for state that a login protocol advances
// with every request (a digest's nonce count), which the session keeps safe across threads.
class ApiSession {
public:
    virtual ~ApiSession() = default;

    // Whether the session stands for a successful login. A plain session never does, so a
    // device whose login failed stays locked.
    virtual bool unlocked() const { return false; }
};

using ApiSessionPtr = std::shared_ptr<const ApiSession>;

// The session as the family's own kind `T`; null when it is another kind (a plain session, or
// another family's).
template <typename T>
const T *sessionAs(const ApiSessionPtr &session)
{
    return dynamic_cast<const T *>(session.get());
}
