#pragma once

#include "repository/base/repository.h"

// The repository of simulated devices: it unlocks them and reads their statistics without
// any network traffic (mock_receivers only wait, mock_appliers draw the values).
class MockRepository : public Repository {
public:
    MockRepository();

    // The base request with `true` as payload: the flag that makes the receivers wait.
    DeviceApiRequest<std::any> getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                       int iteration) const override;
};

// The one repository of the `mock` family, made on first use.
const Repository &mockRepository();
