// The device list's controller over a real miners service on simulated devices (198.18.0.0/15):
// records taken a chunk per frame and shown a frame later, row objects only while held and the
// same while they live, selection kept by the list, switching groups, disposal in the middle of
// a build, the handover of a running statistics scan, and the rescan of the selected rows.

#include "miners_list_scope.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/rigdeck_app.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/control_panel_controller.h"
#include "screens/miners_list_screen/controllers/list_scroll_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_service/miners_service.h"

#include <QSignalSpy>
#include <algorithm>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::farmOf;
using testing_support::MinersListScope;
using testing_support::waitUntil;

namespace {

class MinerListControllerTest : public testing::Test {
protected:
    // Opens the list on the group and steps frames until its scan has made every row.
    std::unique_ptr<MinerListController> openScanned(const std::shared_ptr<NetworkGroupController> &group,
                                                     qsizetype count)
    {
        auto list = scope.open(group);
        EXPECT_TRUE(scope.stepUntil([&] {
            return !list->minersService().currentTask() && list->model().size() == count &&
                   qsizetype(list->filteredOrdered().size()) == count;
        }));
        scope.flushFrames();
        return list;
    }

    // Waits, without ending a frame, until a row build waits for the end of the frame.
    bool buildWaits()
    {
        return waitUntil([&] { return frames().pending() > 0; });
    }
    std::shared_ptr<MinerController> rowAt(MinerListController &list, const char *address)
    {
        return list.row(testing_support::ipOf(address));
    }

    testing_support::SteppedFrames &frames() { return scope.listEnvironment->steppedFrames; }

    MinersListScope scope;
};

// Counts the rows each publication of the list's model carries.
struct Publications {
    explicit Publications(const MinerListController &list)
        : subscription(list.modelSubject().stream().listen(
              [this](const MinerRows &rows) { sizes.push_back(rows.size()); }))
    {
        sizes.clear(); // the current rows, handed to a first listener
    }
    std::vector<qsizetype> sizes;
    Subscription subscription;
};

} // namespace

TEST_F(MinerListControllerTest, RowObjectsLiveOnlyWhileHeldAndStayTheSameAcrossResults)
{
    const auto list = openScanned(
        MinersListScope::groupOf(farmOf(QStringLiteral("big"), "198.18.10.1", "198.18.12.88")), 600);
    EXPECT_EQ(list->liveRowCount(), 0); // no view, no row objects
    const auto held = rowAt(*list, "198.18.12.88");
    std::weak_ptr<MinerController> dropped = rowAt(*list, "198.18.10.1");
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(list->liveRowCount(), 1);
    Publications published(*list);
    QSignalSpy told(list.get(), &AppChangeNotifier::changed);

    // A new ordering brings a new result; its records are published once, a frame later, and
    // the views are told a frame after that: their repaint does not share a frame with the
    // records taken in.
    list->modifiersController().addSorting(MinerFieldEnum::ip, OrderingDirectionEnum::desc);
    ASSERT_TRUE(buildWaits());
    const qsizetype toldBefore = told.count();
    EXPECT_EQ(frames().step(), 1);
    EXPECT_EQ(published.sizes, std::vector<qsizetype>{600});
    EXPECT_EQ(rowAt(*list, "198.18.12.88"), held); // the same row while it lives
    EXPECT_EQ(list->filteredOrdered().front()->ip().toString(), "198.18.12.88");
    EXPECT_EQ(told.count(), toldBefore);
    frames().step();
    EXPECT_EQ(told.count(), toldBefore + 1);
}

TEST_F(MinerListControllerTest, ARowWhoseDeviceLeftIsDisposedOneFrameAfterTheListWithoutIt)
{
    const auto list = openScanned(
        MinersListScope::groupOf(farmOf(QStringLiteral("three"), "198.18.20.1", "198.18.20.3")), 3);
    const auto gone = rowAt(*list, "198.18.20.2");
    Publications published(*list);

    gone->removeFromList();
    ASSERT_TRUE(buildWaits());
    frames().step(); // the build's last chunk
    ASSERT_EQ(published.sizes, std::vector<qsizetype>{2});
    EXPECT_FALSE(gone->isDisposed()); // a frame may still be painting it
    frames().step();
    EXPECT_TRUE(gone->isDisposed());
}

TEST_F(MinerListControllerTest, RowsFollowTheNewRecordsOfAFullRescanAndKeepTheirSelection)
{
    const auto list = openScanned(
        MinersListScope::groupOf(farmOf(QStringLiteral("three"), "198.18.21.1", "198.18.21.3")), 3);
    const auto row = rowAt(*list, "198.18.21.2");
    const auto oldRecord = row->miner();
    row->setSelected(true);

    // A build stands waiting while the rescan drops the records and finds the devices anew,
    // so that the next build meets new records at the addresses of its rows.
    list->modifiersController().addSorting(MinerFieldEnum::ip, OrderingDirectionEnum::desc);
    ASSERT_TRUE(buildWaits());
    list->refreshMinerList();
    ASSERT_TRUE(waitUntil([&] {
        const auto record = list->minersService().miners().value(oldRecord->ip());
        return record && record != oldRecord && !list->minersService().currentTask();
    }));
    const auto newRecord = list->minersService().miners().value(oldRecord->ip());
    // The row follows the first build that meets its new record; that build's result may date
    // from while the records were gone, so the list shows the row again only with a later one.
    ASSERT_TRUE(scope.stepUntil([&] {
        const auto &shown = list->filteredOrdered();
        return row->miner() == newRecord && std::find(shown.begin(), shown.end(), newRecord) != shown.end();
    }));

    EXPECT_EQ(list->row(oldRecord->ip()), row);
    EXPECT_TRUE(row->selected());
    EXPECT_EQ(list->selected().size(), 1u);
    QSignalSpy updates(row.get(), &AppChangeNotifier::changed);
    newRecord->lastUpdate().add(QDateTime::currentDateTimeUtc());
    EXPECT_EQ(updates.count(), 1); // the row listens to its new record
}

TEST_F(MinerListControllerTest, SelectAllMarksHiddenRowsButNeverTheCloneSourceAndNotifiesOnce)
{
    const auto list = openScanned(
        MinersListScope::groupOf(farmOf(QStringLiteral("five"), "198.18.22.1", "198.18.22.5")), 5);
    const auto source = rowAt(*list, "198.18.22.5");
    source->setCloningSourceState(true);
    list->modifiersController().isolate(testing_support::addressesOf("198.18.22.", 1, 2));
    ASSERT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 2; }));

    QSignalSpy notified(list.get(), &AppChangeNotifier::changed);
    list->changeAllMinersSelectionStates(true);
    EXPECT_EQ(notified.count(), 1);
    for (const char *address : {"198.18.22.1", "198.18.22.2", "198.18.22.3", "198.18.22.4"})
        EXPECT_TRUE(rowAt(*list, address)->selected()) << address;
    EXPECT_FALSE(source->selected());
    EXPECT_EQ(list->selected().size(), 2u); // only visible rows count

    list->modifiersController().cancelIsolation();
    ASSERT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 5; }));
    EXPECT_EQ(list->selected().size(), 4u);
}

TEST_F(MinerListControllerTest, IsolatingWithNothingSelectedKeepsTheFiltersAndTheSearch)
{
    const auto list =
        openScanned(MinersListScope::groupOf(farmOf(QStringLiteral("two"), "198.18.23.1", "198.18.23.2")), 2);
    auto &modifiers = list->modifiersController();
    modifiers.changeListModifiers({.search = QStringLiteral("198.18.23.1")});
    modifiers.addFilter(MinerFilterBool{MinerFieldEnum::lockState, true});
    ASSERT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 1; }));

    list->isolateSelected();
    EXPECT_EQ(modifiers.modifiers().search(), QStringLiteral("198.18.23.1"));
    EXPECT_EQ(modifiers.modifiers().filters().size(), 1u);
    EXPECT_TRUE(modifiers.modifiers().isolatedIps().empty());

    rowAt(*list, "198.18.23.2")->setSelected(true);
    list->isolateSelected(); // the second row is hidden by the search: nothing visible is selected
    EXPECT_TRUE(modifiers.modifiers().isolatedIps().empty());
}

TEST_F(MinerListControllerTest, ChangingTheGroupStartsWithTheNewServicesModifiersAndReportsTheGroup)
{
    const auto first =
        MinersListScope::groupOf(farmOf(QStringLiteral("first"), "198.18.24.1", "198.18.24.2"));
    const auto second =
        MinersListScope::groupOf(farmOf(QStringLiteral("second"), "198.18.25.1", "198.18.25.3"));
    const auto list = openScanned(first, 2);
    list->modifiersController().addSorting(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    list->modifiersController().changeListModifiers({.search = QStringLiteral("x")});
    const MinersService *firstService = &list->minersService();

    list->changeGroup(first);
    EXPECT_EQ(&list->minersService(), firstService); // the bound group: nothing happens
    list->changeGroup(second);
    EXPECT_EQ(list->groupController(), second);
    EXPECT_EQ(list->modifiersController().modifiers(), MinerListModifiers());
    ASSERT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 3; }));
    EXPECT_TRUE(rowAt(*list, "198.18.25.3"));
    scope.flushFrames(); // the list shows the result a frame later, and hands its totals over then

    const auto opened = scope.listEnvironment->eventsNamed(QStringLiteral("open_network_group"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], Json({{"group_ranges_count", 1}, {"group_addresses_count", 3}})); // never scanned
    EXPECT_EQ(second->summary()->deviceCount, 3); // the card follows the list
}

TEST_F(MinerListControllerTest, ABuildRunningAtDisposalPublishesNothing)
{
    const auto list = openScanned(
        MinersListScope::groupOf(farmOf(QStringLiteral("big"), "198.18.26.1", "198.18.27.88")), 344);
    list->modifiersController().addSorting(MinerFieldEnum::ip, OrderingDirectionEnum::desc);
    ASSERT_TRUE(buildWaits());
    Publications published(*list);
    const MinerRows before = list->model();
    const auto held = rowAt(*list, "198.18.26.1");

    list->dispose();
    scope.flushFrames();
    EXPECT_TRUE(published.sizes.empty());
    EXPECT_EQ(list->model().rows(), before.rows());
    EXPECT_TRUE(held->isDisposed());
}

TEST_F(MinerListControllerTest, AtDisposalTheDrawersDeviceGoesAtOnceAndTheOtherRowsFrameByFrame)
{
    const auto list = openScanned(
        MinersListScope::groupOf(farmOf(QStringLiteral("shown"), "198.18.29.1", "198.18.29.3")), 3);
    const auto shown = rowAt(*list, "198.18.29.2");
    const auto other = rowAt(*list, "198.18.29.3");
    shown->handleMinerClick({});
    ASSERT_EQ(RigdeckApp::selectedDevice().value(), shown);

    list->dispose();
    EXPECT_EQ(RigdeckApp::selectedDevice().value(), nullptr);
    EXPECT_TRUE(shown->isDisposed());
    EXPECT_FALSE(other->isDisposed());
    scope.flushFrames();
    EXPECT_TRUE(other->isDisposed());
}

TEST_F(MinerListControllerTest, TheBarsExpandAtTheTopAndWhileScrollingUp)
{
    const auto list =
        openScanned(MinersListScope::groupOf(farmOf(QStringLiteral("one"), "198.18.28.1", "198.18.28.1")), 1);
    auto &scroll = list->scrollController();
    scroll.setMaxScrollExtent(1000);
    std::vector<bool> values;
    const Subscription bar =
        list->modifiersBarSubject().stream().listen([&](bool value) { values.push_back(value); });
    values.clear();
    // offset -> expanded: down folds, up unfolds, the very end never counts as scrolling up
    const std::vector<std::pair<double, bool>> moves = {{100, false}, {300, false},  {200, true},
                                                        {250, false}, {1000, false}, {0, true}};
    for (const auto &[offset, expanded] : moves) {
        scroll.jumpTo(offset);
        EXPECT_EQ(list->modifiersBarSubject().value(), expanded) << offset;
    }
    EXPECT_EQ(values, (std::vector<bool>{false, true, false, true})); // written on change only
}

TEST_F(MinerListControllerTest, RescanningTheSelectedRowsScansOnlyTheirAddresses)
{
    const auto list = openScanned(
        MinersListScope::groupOf(farmOf(QStringLiteral("three"), "198.18.29.1", "198.18.29.3")), 3);
    for (const char *address : {"198.18.29.1", "198.18.29.3"})
        rowAt(*list, address)->setSelected(true);
    std::vector<std::shared_ptr<DiscoverTask>> scans;
    const Subscription tasks =
        list->minersService().currentTaskStream().listen([&](const std::shared_ptr<Task> &task) {
            if (auto scan = std::dynamic_pointer_cast<DiscoverTask>(task))
                scans.push_back(scan);
        });

    // The scan's options must reach it whole and be destroyed once: a compiler fault in how they
    // were passed freed their address list twice and ended the process here.
    testing_support::await(list->refreshSelectedMinerData());
    ASSERT_EQ(scans.size(), 1u);
    ASSERT_TRUE(scans[0]->addresses());
    EXPECT_THAT(*scans[0]->addresses(), testing::UnorderedElementsAre(testing_support::ipOf("198.18.29.1"),
                                                                      testing_support::ipOf("198.18.29.3")));
    EXPECT_EQ(list->model().size(), 3);
}
