// The device row: Shift ranges, clicks, the sort by model, the state colours and the link to
// the device's web page.

#include "device_api/device_apis/kelvo/kelvo_api_session.h"
#include "miners_list_scope.h"
#include "screens/common/rigdeck_app.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/modifiers_controller.h"

#include <gmock/gmock.h>

using testing_support::farmOf;
using testing_support::MinersListScope;

namespace {

class MinerControllerTest : public testing::Test {
protected:
    MinerControllerTest() : scope(MinersListScope::tracedSettings())
    {
        LoggingService::initialize(scope.engine->settingsService);
        list = scope.open(
            MinersListScope::groupOf(farmOf(QStringLiteral("ten"), "198.18.50.1", "198.18.50.10")));
        EXPECT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 10; }));
    }
    ~MinerControllerTest() override
    {
        RigdeckApp::selectedDevice().add(nullptr);
        list->dispose();
    }

    std::shared_ptr<MinerController> row(int index) const { return list->filteredOrdered()[index]; }
    std::vector<int> selectedIndexes() const
    {
        std::vector<int> indexes;
        for (int i = 0; i < 10; ++i)
            if (row(i)->selected())
                indexes.push_back(i);
        return indexes;
    }

    MinersListScope scope;
    std::unique_ptr<MinerListController> list;
};

std::shared_ptr<Miner> record(FirmwareVendorEnum vendor, const char *address, std::optional<QString> version,
                              ApiSessionPtr session = nullptr)
{
    auto miner = std::make_shared<Miner>(Farm(QStringLiteral("links"), {}),
                                         DeviceIpAddress::fromAddress(QString::fromLatin1(address)), 0,
                                         SettingsService::instance(), vendor);
    if (version)
        miner->firmware = FirmwareDto{.version = version};
    if (session)
        miner->apiSession = session;
    return miner;
}

} // namespace

TEST_F(MinerControllerTest, ShiftSelectsFromTheNearestEndOfTheSelectionUpToTheClickedRow)
{
    struct Case {
        std::vector<int> before;
        int clicked;
        std::vector<int> after;
    };
    const std::vector<Case> cases = {
        {{2, 5}, 8, {2, 5, 6, 7, 8}}, // below
        {{2, 5}, 0, {0, 1, 2, 5}},    // above
        {{2, 5}, 3, {2, 3, 5}},       // inside: row 4 stays as it was
        {{}, 6, {6}},                 // nothing selected: only the row
        {{2, 5}, 5, {2}},             // a selected row: deselected alone
    };
    for (const Case &c : cases) {
        list->changeAllMinersSelectionStates(false);
        for (int i : c.before)
            row(i)->setSelected(true);
        row(c.clicked)->handleMinerClick(Qt::ShiftModifier);
        EXPECT_EQ(selectedIndexes(), c.after) << "click on " << c.clicked;
    }
}

TEST_F(MinerControllerTest, APlainClickShowsTheDeviceAndAModifierClickTogglesTheRow)
{
    row(3)->handleMinerClick(Qt::NoModifier);
    EXPECT_EQ(RigdeckApp::selectedDevice().value(), row(3));
    EXPECT_EQ(scope.listEnvironment->drawerOpened, 1);
    EXPECT_TRUE(selectedIndexes().empty());

    for (const auto key : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        row(3)->handleMinerClick(key);
        EXPECT_EQ(selectedIndexes(), std::vector<int>{3});
        row(3)->handleMinerClick(key);
        EXPECT_TRUE(selectedIndexes().empty());
    }
    row(4)->setCloningSourceState(true);
    row(4)->handleMinerClick(Qt::ControlModifier);
    EXPECT_FALSE(row(4)->selected());
}

TEST_F(MinerControllerTest, AltOnTheModelSortsByModelAscendingThenDescending)
{
    const auto direction = [&] {
        const auto *found = list->modifiersController().modifiers().ordering().find(MinerFieldEnum::model);
        return found ? std::optional(*found) : std::nullopt;
    };
    row(0)->openMinerDashboard(Qt::AltModifier);
    EXPECT_EQ(direction(), OrderingDirectionEnum::asc);
    row(0)->openMinerDashboard(Qt::AltModifier);
    EXPECT_EQ(direction(), OrderingDirectionEnum::desc);
    row(0)->openMinerDashboard(Qt::AltModifier);
    EXPECT_EQ(direction(), OrderingDirectionEnum::asc);
    EXPECT_TRUE(scope.listEnvironment->urls.empty());
}

TEST_F(MinerControllerTest, TheWebPageLinkCarriesTheTokenFromFirmware126Alpha4On)
{
    const auto token = std::make_shared<KelvoApiSession>(KelvoApiSession::fromToken(QStringLiteral("t0k3n")));
    const auto apiKey = std::make_shared<KelvoApiSession>(KelvoApiSession::fromApiKey(QStringLiteral("key")));
    const auto kelvo = FirmwareVendorEnum::kelvo;
    struct Case {
        std::shared_ptr<Miner> miner;
        const char *link;
    };
    const std::vector<Case> cases = {
        {record(kelvo, "10.0.0.1", QStringLiteral("1.2.6-alpha4"), token), "http://10.0.0.1/?token=t0k3n"},
        {record(kelvo, "10.0.0.1:8080", QStringLiteral("1.2.6"), token), "http://10.0.0.1:8080/?token=t0k3n"},
        {record(kelvo, "10.0.0.1", QStringLiteral("1.4.0"), token), "http://10.0.0.1/?token=t0k3n"},
        {record(kelvo, "10.0.0.1", QStringLiteral("1.2.6-alpha3"), token), "http://10.0.0.1"},
        {record(kelvo, "10.0.0.1", QStringLiteral("1.2.6-alpha10"), token), "http://10.0.0.1"},
        {record(kelvo, "10.0.0.1", QStringLiteral("1.2.5"), token), "http://10.0.0.1"},
        {record(kelvo, "10.0.0.1", std::nullopt, token), "http://10.0.0.1"}, // read as 0.0.0
        {record(kelvo, "10.0.0.1", QStringLiteral("2024.1"), token),
         "http://10.0.0.1"}, // no semantic version
        {record(kelvo, "10.0.0.1", QStringLiteral("1.4.0"), apiKey), "http://10.0.0.1"},
        {record(FirmwareVendorEnum::microBt, "10.0.0.2", QStringLiteral("1.4.0")), "https://10.0.0.2"},
        {record(FirmwareVendorEnum::bitmain, "10.0.0.3", QStringLiteral("1.4.0")), "http://10.0.0.3"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(minerDashboardUrl(*c.miner).toString(), c.link);
        c.miner->dispose();
    }
}

TEST_F(MinerControllerTest, OpeningTheWebPageLogsTheAddressButNeverTheToken)
{
    const auto miner = row(0)->miner();
    miner->apiSession =
        std::make_shared<KelvoApiSession>(KelvoApiSession::fromToken(QStringLiteral("s3cr3t-t0k3n")));
    // A simulated device's record stands in for a Kelvo one: the link only reads the session.
    miner->firmware = FirmwareDto{.version = QStringLiteral("1.4.0")};
    row(0)->openMinerDashboard(Qt::NoModifier);
    ASSERT_EQ(scope.listEnvironment->urls.size(), 1u);
    EXPECT_TRUE(scope.listEnvironment->urls[0].endsWith(QStringLiteral("?token=s3cr3t-t0k3n")));
    const QByteArray logged = MinersListScope::loggedText();
    EXPECT_TRUE(logged.contains("Opening device dashboard with session token"));
    EXPECT_FALSE(logged.contains("s3cr3t-t0k3n"));
}

TEST_F(MinerControllerTest, BordersShowFailureThenTheCloneSourceThenTheSelectionAndOfflineBeatsFailure)
{
    const UiThemePtr theme = UiTheme::light(1);
    const auto &scheme = theme->colorScheme();
    const auto r = row(0);
    const auto miner = r->miner();

    miner->setMinerStatus(MinerStateEnum::failure);
    r->setCloningSourceState(true);
    EXPECT_EQ(r->getBorderColor(*theme), scheme.error().tint30);
    EXPECT_EQ(r->getBackgroundColor(*theme), scheme.error().tint04);
    miner->setMinerStatus(MinerStateEnum::mining);
    EXPECT_EQ(r->getBorderColor(*theme), scheme.accent().tint70);
    r->setCloningSourceState(false);
    r->setSelected(true);
    r->setHovered(true);
    EXPECT_EQ(r->getBorderColor(*theme), scheme.accent().tint70);
    EXPECT_EQ(r->getBackgroundColor(*theme), scheme.accent().tint04);
    r->setSelected(false);
    EXPECT_EQ(r->getBorderColor(*theme), scheme.lines().line2);

    miner->setMinerStatus(MinerStateEnum::failure);
    miner->flags.setOffline(true);
    EXPECT_EQ(r->getBackgroundColor(*theme), scheme.bg().overlayColor());
    EXPECT_EQ(r->getBorderColor(*theme), scheme.lines().line2);
}
