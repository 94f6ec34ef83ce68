#pragma once

#include "device_api/device_apis/mock/mock_device_api.h"
#include "repository/base/repository.h"

#include <QString>
#include <array>
#include <memory>

// The repository of simulated devices: it unlocks them and reads their statistics without
// any network traffic. Its receivers only wait through MockDeviceApi; its appliers draw
// plausible values from fixed tables of models, hash rates and powers and write them into
// the record. A simulated device's state lives in its record only.
class MockRepository : public Repository {
public:
    struct ModelRow {
        const char *model;
        double gigaHashrate;
        int watts;
    };
    // Models with the hash rate (GH/s) and power (W) their readings vary around; a model
    // outside the table reads as the first row.
    static constexpr std::array<ModelRow, 4> models{{
        {"Mock Test 1", 150000, 2700},
        {"Simulation mock", 130000, 2500},
        {"Mock SM 19", 9, 2800},
        {"Mock SM 21", 12, 3000},
    }};

    explicit MockRepository(std::shared_ptr<const MockDeviceApi> api);

    // The base request with `true` as payload: the flag that makes the receivers wait.
    DeviceApiRequest<std::any> getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                       int iteration) const override;

    // The appliers, on the main thread. A simulated login always succeeds.
    static void unlockApplier(Miner &miner);
    // A full read: identity values the record lacks (model, MAC, serial, pools), the firmware,
    // then the statistics.
    static void discoverApplier(Miner &miner);
    // The statistics; the uptime grows by 15 s per read.
    static void updateStatsApplier(Miner &miner);

private:
    using Handler = RepositoryActionHandler<bool, void, void>;
    // A receiver that, when its payload says so, makes simulated calls (min, max in ms), all
    // at once, and waits for every one of them.
    static Handler::Receiver waitingReceiver(std::shared_ptr<const MockDeviceApi> api, int calls);
};
