// The families' list: one descriptor for every member, and what every family shares.

#include "models/miner/api_session.h"
#include "models/miner/miner_fields.h"
#include "repository/device_families.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using V = FirmwareVendorEnum;

TEST(DeviceFamilies, EveryMemberHasItsDescriptorInMemberOrderAndEveryFamilyItsRepository)
{
    const auto families = deviceFamilies();
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(families.size(), EnumNames<FirmwareVendorEnum>::table.size());
    for (std::size_t i = 0; i < families.size(); ++i) {
        const V member = EnumNames<FirmwareVendorEnum>::table[i].first;
        SCOPED_TRACE(enumName(member));
        EXPECT_EQ(families[i]->member, member);
        // Compares addresses: the lookup by member has to give the very descriptor in the list,
        // not an equal one.
        EXPECT_EQ(&deviceFamily(member), families[i]);
        // `unknown` is the one member that must have no repository; each other member must have
        // one.
        EXPECT_EQ(vendorRepository(member) != nullptr, member != V::unknown);
    }
}

TEST(DeviceFamilies, CliKeysAreUniqueLowerCaseWordsAndEmulatorKeysTheMemberNames)
{
    QStringList keys;
    for (const DeviceFamily *family : deviceFamilies()) {
        const QString key = QString::fromLatin1(family->cliKey);
        EXPECT_EQ(key, key.toLower());
        // Looked up before the key is added, or each key would find itself.
        EXPECT_FALSE(keys.contains(key)) << family->cliKey;
        keys << key;
        // A null emulator key means the family has no emulated device; one that is set must match
        // the member's name to the letter.
        if (family->emulatorKey)
            EXPECT_STREQ(family->emulatorKey, enumName(family->member));
    }
    // A key is not simply the member's name in lower case: microBt has a hyphen here.
    EXPECT_STREQ(deviceFamily(V::microBt).cliKey, "micro-bt");
    // The simulated devices need no emulator: their addresses hold them.
    EXPECT_EQ(deviceFamily(V::mock).emulatorKey, nullptr);
}

TEST(DeviceFamilies, UnlockKindsEndWithTheTwoEveryFamilyOffers)
{
    using T = UnlockTypeEnum;
    // The order counts too: the family's own ways come first, then the two shared ones. Luxor has
    // no way of its own, so its list is just those two.
    EXPECT_EQ(deviceFamily(V::kelvo).supportedUnlockTypes(),
              (std::vector{T::password, T::apiKey, T::doNotUnlock, T::doNotDiscover}));
    EXPECT_EQ(deviceFamily(V::luxor).supportedUnlockTypes(), (std::vector{T::doNotUnlock, T::doNotDiscover}));
    EXPECT_EQ(deviceFamily(V::auradine).supportedUnlockTypes().front(), T::loginPassword);
}

TEST(DeviceFamilies, TheWebPageIsPlainHttpButWhatsMinersOwnHttpsInterface)
{
    // A session without any login: the page's address must not depend on being unlocked.
    const ApiSession plain;
    for (const auto &[member, link] :
         {std::pair{V::bitmain, "http://10.0.0.3"}, std::pair{V::mock, "http://10.0.0.3"},
          std::pair{V::microBt, "https://10.0.0.3"}}) {
        const MinerFields miner(member, DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.3")), 0);
        // The scheme is the difference: the same address gives https for microBt and http for the
        // other two.
        EXPECT_EQ(deviceFamily(member).webPage(miner, plain).toString(), link) << enumName(member);
        EXPECT_EQ(deviceFamily(member).firmwareBadge(miner), FirmwareBadge::neutral);
    }
}

} // namespace
