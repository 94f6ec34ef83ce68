#pragma once

#include "models/miner/api_session.h"

// The session of a simulated device: whether its simulated login succeeded.
class MockApiSession : public ApiSession {
public:
    explicit MockApiSession(bool unlocked) : _unlocked(unlocked) { }

    bool unlocked() const override { return _unlocked; }

private:
    bool _unlocked;
};
