// The label under a pool column's value: none under a pool, which shows its own labels; the
// column's short title under "--", for a slot the device lacks or reports empty.

#include "app_extensions/enum_translations.h"
#include "engine_scope.h"
#include "models/miner/miner.h"
#include "screens/miners_list_screen/widgets/miner_list_rows.h"
#include "services/miner_factory/miner_factory.h"

#include <gtest/gtest.h>

TEST(PoolLabel, ShowsTheTitleOnlyWhereNoPoolIs)
{
    testing_support::EngineScope engine;
    const auto miner =
        MinerFactory(engine.settingsService)
            .make(Farm(QStringLiteral("farm"), {}),
                  DeviceIpAddress::fromAddress(QStringLiteral("198.18.0.1")), 0, FirmwareVendorEnum::mock);
    // Slot 1 reported empty, as some families report their unused slots; no slot 2.
    miner->pools = std::vector<MinerPool>{{.url = QStringLiteral("stratum+tcp://pool.example:3333")}, {}};
    const std::pair<MinerFieldEnum, bool> cases[] = {{MinerFieldEnum::pool1url, false},
                                                     {MinerFieldEnum::pool2url, true},
                                                     {MinerFieldEnum::pool3url, true}};
    for (const auto &[field, titled] : cases)
        EXPECT_EQ(miner_list_rows::fieldLabel(field, *miner),
                  titled ? std::optional(trMinerFieldShort(field)) : std::nullopt)
            << int(field);
}
