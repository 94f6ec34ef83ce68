#pragma once

// A test of one family's emulated devices, unlocked, read and commanded through their
// repository and the worker pool over real sockets. Header-only: only the engine's test
// folders include it.

#include "emulator_process.h"
#include "engine_scope.h"
#include "exceptions/app_exception.h"
#include "loopback_block.h"
#include "models/miner/miner.h"
#include "models/tasks/implementations/refresh_statistics_task.h"
#include "models/tasks/implementations/unlock_task.h"
#include "models/tasks/implementations/update_statistics_task.h"
#include "services/miner_factory/miner_factory.h"
#include "test_event_loop.h"
#include "util/json/json.h"

#include <gtest/gtest.h>

namespace testing_support {

class VendorFleetTest : public testing::Test {
protected:
    // The login and password the family's emulated devices take.
    struct Credentials {
        QString login;
        QString password;
    };

    // The test's addresses are 127.<firstOctet + line / 256>.<line % 256>.<device>, from the
    // line the test is declared on: ctest runs tests at once.
    VendorFleetTest(FirmwareVendorEnum family, int firstOctet, Credentials credentials)
        : _family(family), _firstOctet(firstOctet), _credentials(std::move(credentials))
    { }

    void SetUp() override { _network = LoopbackBlock::ofCurrentTest(_firstOctet).prefix(); }
    void TearDown() override
    {
        for (const auto &miner : _miners)
            miner->dispose();
        emulator.stop();
    }

    // The address of the test's device `number`.
    QString address(int number) const { return _network + QString::number(number); }

    // Starts the emulator with these groups of the fleet file ("first" given as an address()).
    void startFleet(const Json &groups)
    {
        ASSERT_TRUE(emulator.startFleet(QByteArray::fromStdString(Json{{"devices", groups}}.dump())))
            << emulator.errorOutput().toStdString();
    }

    // A new record of the test's device `number`, disposed of when the test ends.
    std::shared_ptr<Miner> device(int number)
    {
        auto miner = MinerFactory(engine.settingsService)
                         .make(Farm(QStringLiteral("farm"), {}),
                               DeviceIpAddress::fromAddress(address(number)), 0, _family);
        _miners.push_back(miner);
        return miner;
    }

    // Runs the task; the error of its one device, empty when it succeeded.
    static std::string run(const std::shared_ptr<MinersTask> &task)
    {
        await(task->start());
        const auto *error = task->errors().find(0);
        return error ? exceptionText(*error).toStdString() : std::string();
    }

    // Logs in with the family's login and `password`, the right one unless given.
    std::string unlock(const std::shared_ptr<Miner> &miner, const std::optional<QString> &password = {}) const
    {
        const auto settings = UnlockSettings::defaults().copyWith(UnlockSettings::MinersUnlock{
            {_family,
             UnlockMethod::loginPassword(_credentials.login, password.value_or(_credentials.password))}});
        return run(std::make_shared<UnlockTask>(MinersTask::Miners{miner}, false, settings));
    }

    // The test's device `number`, logged in and read fully.
    std::shared_ptr<Miner> readDevice(int number)
    {
        auto miner = device(number);
        EXPECT_EQ(unlock(miner), "");
        EXPECT_EQ(refresh(miner), "");
        return miner;
    }

    static std::string refresh(const std::shared_ptr<Miner> &miner)
    {
        return run(std::make_shared<RefreshStatisticsTask>(MinersTask::Miners{miner}));
    }

    static std::string update(const std::shared_ptr<Miner> &miner)
    {
        return run(std::make_shared<UpdateStatisticsTask>(MinersTask::Miners{miner}, nullptr));
    }

    EngineScope engine;
    EmulatorProcess emulator;

private:
    FirmwareVendorEnum _family;
    int _firstOctet;
    Credentials _credentials;
    QString _network;
    std::vector<std::shared_ptr<Miner>> _miners;
};

} // namespace testing_support
