// The device row: Shift ranges, clicks, the sort by model, the state colours and the link to
// the device's web page.

#include "miners_list_scope.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/rigdeck_app.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "services/miner_factory/miner_factory.h"

#include <gmock/gmock.h>

using testing_support::farmOf;
using testing_support::MinersListScope;

namespace {

// Opens a list of ten simulated devices, acts on its rows and checks the selection, the sort, the
// opened links and the colours. Tests ask for a row by its position each time they need it; the
// list keeps the selection, so it outlasts the row objects. The shown device, by contrast, is held
// by the app and has to be cleared before the list is disposed.
class MinerControllerTest : public testing::Test {
protected:
    // Logging takes the settings service of the scope's engine, so the scope must exist first. The
    // wait uses EXPECT because the fatal ASSERT macros can't be used in a constructor.
    MinerControllerTest() : scope(MinersListScope::tracedSettings())
    {
        LoggingService::initialize(scope.engine->settingsService);
        list = scope.open(
            MinersListScope::groupOf(farmOf(QStringLiteral("ten"), "198.18.50.1", "198.18.50.10")));
        EXPECT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 10; }));
    }
    ~MinerControllerTest() override
    {
        // Cleared first, so that the app doesn't go on holding a row of a list that has been
        // disposed.
        RigdeckApp::selectedDevice().add(nullptr);
        list->dispose();
    }

    // The index counts in the filtered order and isn't checked against its size; after a sort the
    // same index can mean another device.
    std::shared_ptr<MinerController> row(int index) const
    {
        return list->row(list->filteredOrdered()[index]);
    }
    std::vector<int> selectedIndexes() const
    {
        std::vector<int> indexes;
        for (int i = 0; i < 10; ++i)
            if (row(i)->selected())
                indexes.push_back(i);
        return indexes;
    }

    // Declared before the list, so it is destroyed after it: members go in reverse order.
    MinersListScope scope;
    std::unique_ptr<MinerListController> list;
};

// Makes a record that belongs to no list, so the caller has to dispose of it. Without a version
// the firmware is left as the factory made it.
std::shared_ptr<Miner> record(FirmwareVendorEnum vendor, const char *address, std::optional<QString> version)
{
    auto miner = MinerFactory(SettingsService::instance())
                     .make(Farm(QStringLiteral("links"), {}),
                           DeviceIpAddress::fromAddress(QString::fromLatin1(address)), 0, vendor);
    if (version)
        miner->firmware = FirmwareDto{.version = version};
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
    // With 2 and 5 selected, a click on 8 starts from 5 and adds 6 to 8, and a click on 0 starts
    // from 2 and adds 0 and 1. Row 3 is one step from 2 and two from 5, so the range runs from 2
    // and never reaches 4.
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

// A row listens to its record only while it is shown (something listens to it) and follows the
// record's updates then; the list listens to a selected device's record (for its lock state),
// row or none.
TEST_F(MinerControllerTest, ARecordIsListenedToOnlyWhileItsRowIsShownOrItIsSelected)
{
    const auto shownRow = row(3);
    const auto &updates = shownRow->miner()->lastUpdate();
    // The row object is already held here, so holding a row is not enough to make it listen.
    EXPECT_FALSE(updates.hasListener());

    int changes = 0;
    const auto shown = QObject::connect(shownRow.get(), &AppChangeNotifier::changed, [&] { ++changes; });
    ASSERT_TRUE(updates.hasListener());
    shownRow->miner()->resultApplied();
    EXPECT_EQ(changes, 1);
    QObject::disconnect(shown);
    // The row lets go of its record some time after the disconnect, hence the wait; the
    // deselection below takes effect at once.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !updates.hasListener(); }))
        << "nobody listens to the row any more";

    row(3)->setSelected(true);
    EXPECT_TRUE(updates.hasListener());
    row(3)->setSelected(false);
    EXPECT_FALSE(updates.hasListener());
}

TEST_F(MinerControllerTest, APlainClickShowsTheDeviceAndAModifierClickTogglesTheRow)
{
    row(3)->handleMinerClick(Qt::NoModifier);
    // The app holds the shown row, and a row stays the same object while it is held, so the
    // pointers can be compared.
    EXPECT_EQ(RigdeckApp::selectedDevice().value(), row(3));
    EXPECT_EQ(scope.listEnvironment->drawerOpened, 1);
    EXPECT_TRUE(selectedIndexes().empty());

    // The three keys act alike: the first click selects the row and the second deselects it.
    for (const auto key : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        row(3)->handleMinerClick(key);
        EXPECT_EQ(selectedIndexes(), std::vector<int>{3});
        row(3)->handleMinerClick(key);
        EXPECT_TRUE(selectedIndexes().empty());
    }
    const auto source = row(4); // held, as the cloning controller holds it
    source->setCloningSourceState(true);
    row(4)->handleMinerClick(Qt::ControlModifier);
    // A device that is the source of a cloning can't be selected by a modifier click.
    EXPECT_FALSE(row(4)->selected());
}

TEST_F(MinerControllerTest, AltOnTheModelSortsByModelAscendingThenDescending)
{
    // find gives null when the list isn't sorted by model; that becomes an empty optional, so a
    // missing sort fails the comparison and nothing null is dereferenced.
    const auto direction = [&] {
        const auto *found = list->modifiersController().modifiers().ordering().find(MinerFieldEnum::model);
        return found ? std::optional(*found) : std::nullopt;
    };
    row(0)->openMinerDashboard(Qt::AltModifier);
    EXPECT_EQ(direction(), OrderingDirectionEnum::asc);
    row(0)->openMinerDashboard(Qt::AltModifier);
    EXPECT_EQ(direction(), OrderingDirectionEnum::desc);
    // The third click goes back to ascending: the sort flips between two directions and is not
    // dropped.
    row(0)->openMinerDashboard(Qt::AltModifier);
    EXPECT_EQ(direction(), OrderingDirectionEnum::asc);
    // With Alt the click only sorts; no web page may be opened.
    EXPECT_TRUE(scope.listEnvironment->urls.empty());
}

// Each family's link is tested in its own folder; the row opens the one its family gives.
TEST_F(MinerControllerTest, TheWebPageLinkIsTheFamilys)
{
    const std::pair<std::shared_ptr<Miner>, const char *> cases[] = {
        {record(FirmwareVendorEnum::microBt, "10.0.0.2", QStringLiteral("1.4.0")), "https://10.0.0.2"},
        {record(FirmwareVendorEnum::bitmain, "10.0.0.3", QStringLiteral("1.4.0")), "http://10.0.0.3"},
    };
    for (const auto &[miner, link] : cases) {
        EXPECT_EQ(minerDashboardUrl(*miner).toString(), link);
        miner->dispose();
    }
    row(0)->openMinerDashboard(Qt::NoModifier);
    ASSERT_EQ(scope.listEnvironment->urls.size(), 1u);
    EXPECT_EQ(scope.listEnvironment->urls[0], QStringLiteral("http://") + row(0)->miner()->ip().toString());
}

TEST_F(MinerControllerTest, BordersShowFailureThenTheCloneSourceThenTheSelectionAndOfflineBeatsFailure)
{
    const UiThemePtr theme = UiTheme::light(1);
    const auto &scheme = theme->colorScheme();
    const auto r = row(0);
    const auto miner = r->miner();

    miner->setMinerStatus(MinerStateEnum::failure);
    // Failure and clone source are set together to show that the error colours win; once the
    // device is mining, the clone source's border comes through.
    r->setCloningSourceState(true);
    EXPECT_EQ(r->getBorderColor(*theme), scheme.error().tint30);
    EXPECT_EQ(r->getBackgroundColor(*theme), scheme.error().tint04);
    miner->setMinerStatus(MinerStateEnum::mining);
    EXPECT_EQ(r->getBorderColor(*theme), scheme.accent().tint70);
    // A clone source and a selected row have the same border colour, so the source mark is taken
    // off before the selection is checked.
    r->setCloningSourceState(false);
    r->setSelected(true);
    r->setHovered(true);
    EXPECT_EQ(r->getBorderColor(*theme), scheme.accent().tint70);
    EXPECT_EQ(r->getBackgroundColor(*theme), scheme.accent().tint04);
    r->setSelected(false);
    // The row is still hovered here, and hovering alone leaves the border at the plain line
    // colour.
    EXPECT_EQ(r->getBorderColor(*theme), scheme.lines().line2);

    miner->setMinerStatus(MinerStateEnum::failure);
    // The failure status stays set beneath the flag, so the plain border shows that offline is
    // looked at first.
    miner->flags.setOffline(true);
    EXPECT_EQ(r->getBackgroundColor(*theme), scheme.bg().overlayColor());
    EXPECT_EQ(r->getBorderColor(*theme), scheme.lines().line2);
}
