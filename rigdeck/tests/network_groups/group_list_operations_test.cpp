// The list operations of the groups screen's controller, without scanning: totals kept by a
// group, order, replacement by name, removal, confirmations, selection ranges and the export.

#include "app_services/file_picker/safe_file_picker.h"
#include "groups_scope.h"
#include "qt_printers.h"
#include "recording_notificator.h"
#include "screens/common/dialogs/edit_group/edit_group_dialog_controller.h"
#include "screens/common/dialogs/import_groups_dialog/import_group_dialog_controller.h"
#include "scripted_file_dialogs.h"

#include <QTimer>
#include <algorithm>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::farmOf;
using testing_support::GroupsScope;
using testing_support::namesOf;

namespace {

// Figures as a scan of `count` unlocked, online devices would leave them, at 1500 gHs a device:
// devices(4) carries 6000 gHs. The default time is taken anew at each call, so a test that
// compares scan times passes its own.
DevicesSummary devices(int count, std::optional<QDateTime> lastScan = QDateTime::currentDateTimeUtc())
{
    DevicesSummary summary = DevicesSummary::empty();
    summary.deviceCount = count;
    summary.unlockedCount = count;
    summary.hashrate = Hashrate(1500.0 * count, HrMeasureEnum::gHs);
    summary.lastScan = lastScan;
    summary.isOnline = true;
    return summary;
}

// Each test gets a fresh scope and its own scripted file dialogs, stores the farms it needs and
// then builds a list over them. Checks go two ways: through the list in memory, and through the
// farms file read back from the scope's folder.
class GroupListTest : public testing::Test {
protected:
    void SetUp() override { SafeFilePicker::setDialogs(dialogs); }
    // The picker's dialogs are set statically, so they outlast the fixture unless they are taken
    // out here; otherwise the next test would start with this one's script.
    void TearDown() override { SafeFilePicker::setDialogs(nullptr); }

    // A list over groups A, B, C, D (autoscan off: nothing scans).
    std::unique_ptr<NetworkGroupListController> listOf(const QStringList &names)
    {
        // The farms are stored before the list is made, because makeList() takes no groups itself
        // and works from what is stored. Every group gets the same two addresses, so tests tell
        // these groups apart by name, or by a length other than 2 once one is replaced.
        QList<Farm> farms;
        for (const QString &name : names)
            farms.append(farmOf(name, "198.18.9.1", "198.18.9.2", false));
        GroupsScope::storeFarms(farms);
        return scope.makeList();
    }

    // Flushes first, so that a deferred save is in the file before it is read. A test of whether a
    // change is saved at once must read the file itself instead, since the flush would hide a
    // missing save.
    static Json storedFarms()
    {
        await(StorageService::flush());
        return Json::parse(GroupsScope::read(GroupsScope::dataFile(StorageFile::farms)).toStdString());
    }

    GroupsScope scope;
    // Shared with SafeFilePicker: the test keeps its own hold on the object to set the answer
    // before an export and to read the proposed name after it.
    std::shared_ptr<testing_support::ScriptedFileDialogs> dialogs =
        std::make_shared<testing_support::ScriptedFileDialogs>();
};

} // namespace

// Each case puts a group in its current state, hands it one scan result and compares what is left.
// No result at all (nullopt) and a result without devices (empty()) are different inputs: the
// first leaves the 12 devices online, the second keeps the 12 but turns the group offline.
TEST(GroupSummaryTest, AScanThatFindsNothingKeepsTheLastFigures)
{
    // A fixed scan time, so that a summary that still carries it can be told from one stamped
    // while the test runs.
    const DevicesSummary twelve = devices(12, QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC));
    struct Case {
        const char *name;
        std::optional<DevicesSummary> current;
        std::optional<DevicesSummary> scanned;
        std::optional<int> count;
        bool online;
        bool stamped; // lastScan moved to the time of the scan
    };
    const Case cases[] = {
        {"none changes nothing", twelve, std::nullopt, 12, true, false},
        {"nothing found keeps 12 offline", twelve, DevicesSummary::empty(), 12, false, true},
        {"nothing found without figures", std::nullopt, DevicesSummary::empty(), 0, false, true},
        {"nothing found again", DevicesSummary::empty(), DevicesSummary::empty(), 0, false, false},
        {"devices found replace", twelve, devices(3), 3, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NetworkGroupController group(Farm(QStringLiteral("g"), {}, {.summary = c.current}), nullptr);
        // Taken before the call, so a lastScan no earlier than this can only have been set by
        // setSummary().
        const QDateTime before = QDateTime::currentDateTimeUtc();
        group.setSummary(c.scanned);
        // Ends the test on a missing summary, as the lines below dereference it.
        ASSERT_TRUE(group.summary());
        EXPECT_EQ(group.summary()->deviceCount, c.count);
        EXPECT_EQ(group.summary()->isOnline, c.online);
        if (c.stamped) {
            EXPECT_GE(*group.summary()->lastScan, before);
        }
    }
}

// The target is a gap in the list as it stands before the group is taken out, as a drop between
// two rows gives it. Moving 0 to 3 puts A before D, so it ends at index 2: B, C, A, D. Moving 1 to
// 4, one past the last index, puts B at the end.
TEST_F(GroupListTest, ReorderCountsTheTargetBeforeTheRemoval)
{
    struct Case {
        int from;
        int to;
        QStringList expected;
    };
    const Case cases[] = {
        {0, 3, {"B", "C", "A", "D"}}, {3, 0, {"D", "A", "B", "C"}}, {1, 4, {"A", "C", "D", "B"}},
        {2, 2, {"A", "B", "C", "D"}}, {5, 0, {"A", "B", "C", "D"}}, // outside the list: nothing moves
    };
    for (const Case &c : cases) {
        // Made anew for every case, since a move changes the list it is done on.
        const auto list = listOf({"A", "B", "C", "D"});
        list->reorderItem(c.from, c.to);
        EXPECT_EQ(namesOf(list->model()), c.expected) << c.from << " to " << c.to;
    }
}

TEST_F(GroupListTest, AddingReplacesGroupsOfExactlyTheSameNameAndSavesAtOnce)
{
    const auto list = listOf({"Rack 1", "rack 1", "Rack 2"});
    // A hold of its own on the old controller: the list lets go of it in addGroup(), and the test
    // still has to compare it and ask whether it was disposed.
    const auto replaced = list->model()[0];
    list->addGroup(farmOf(QStringLiteral("Rack 1"), "198.18.1.1", "198.18.1.5"));

    // The names come out the same as before, so this only shows that "rack 1", different in case,
    // was not replaced. The pointer and the length below show that "Rack 1" was.
    EXPECT_EQ(namesOf(list->model()), (QStringList{"Rack 1", "rack 1", "Rack 2"}));
    EXPECT_NE(list->model()[0], replaced);
    EXPECT_TRUE(replaced->isDisposed());
    EXPECT_EQ(list->model()[0]->model().length(), 5);
    const Json stored = storedFarms();
    ASSERT_EQ(stored["farms"].size(), 3u);
    EXPECT_EQ(stored["farms"][0]["ranges"].size(), 1u);

    // An import of two groups of one name adds both, first.
    list->addGroups({farmOf(QStringLiteral("X"), "198.18.2.1", "198.18.2.1"),
                     farmOf(QStringLiteral("X"), "198.18.2.2", "198.18.2.2")});
    // Replacement looks at the groups already in the list, not at the others added in the same
    // call, so the two groups named X do not push each other out.
    EXPECT_EQ(namesOf(list->model()), (QStringList{"X", "X", "Rack 1", "rack 1", "Rack 2"}));
}

// A group is found by the identity of its record, not by equal contents. A plain copy such as `a`
// still finds its group, while the record made by reset() finds none, and then both the edit and
// the removal leave the list alone.
TEST_F(GroupListTest, EditsAndRemovalsFindTheirGroupByItsVeryRecord)
{
    const auto list = listOf({"A", "B"});
    const Farm a = list->model()[0]->model();
    const Farm equalButOther = a.reset();

    list->updateGroup(farmOf(QStringLiteral("A2"), "198.18.3.1", "198.18.3.1"), equalButOther);
    list->removeGroup(equalButOther);
    EXPECT_EQ(namesOf(list->model()), (QStringList{"A", "B"}));

    list->updateGroup(farmOf(QStringLiteral("A2"), "198.18.3.1", "198.18.3.1"), a);
    EXPECT_EQ(namesOf(list->model()), (QStringList{"A2", "B"}));
    // Kept so that the controller can still be asked whether it was disposed once the list has
    // dropped it.
    const auto b = list->model()[1];
    list->removeGroup(b->model());
    EXPECT_EQ(namesOf(list->model()), (QStringList{"A2"}));
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(storedFarms()["farms"].size(), 1u);
}

TEST_F(GroupListTest, AnEditStoresTheWholeListOnceAndAtOnce)
{
    const auto list = listOf({"A", "B"});
    // Writes out whatever building the list left waiting, so that the count taken next starts from
    // a settled state.
    await(StorageService::flush());
    // The counter belongs to the static service and may already hold earlier saves, so the test
    // compares the difference and not the number itself.
    const quint64 before = StorageService::savesOf(StorageFile::farms);

    list->updateGroup(farmOf(QStringLiteral("A2"), "198.18.3.1", "198.18.3.4"), list->model()[0]->model());

    EXPECT_EQ(StorageService::savesOf(StorageFile::farms), before + 1);
    // Written without waiting for the deferred saves' delay.
    const QString path = GroupsScope::dataFile(StorageFile::farms);
    // Polls the file instead of calling storedFarms(): a flush would write a waiting save and the
    // test would pass even if the edit had only been deferred.
    ASSERT_TRUE(testing_support::waitUntil([&] { return GroupsScope::read(path).contains("A2"); }));
    const Json stored = Json::parse(GroupsScope::read(path).toStdString());
    ASSERT_EQ(stored["farms"].size(), 2u);
    EXPECT_EQ(stored["farms"][0]["name"], "A2");
    EXPECT_EQ(stored["farms"][0]["ranges"].size(), 1u);
    EXPECT_EQ(stored["farms"][1]["name"], "B");
}

// Covers the question before a removal, and the disposal of exactly the groups that go. A refused
// question leaves all three groups in place.
TEST_F(GroupListTest, RemovalsAskFirstAndDisposeOnlyWhatIsLeft)
{
    const auto list = listOf({"A", "B", "C"});
    const auto a = list->model()[0];
    const auto b = list->model()[1];

    // One scripted answer, used up by the first question. The removals further down script none
    // and are expected to go through.
    scope.environment->answers = {false};
    await(list->removeGroups({a, b}));
    EXPECT_EQ(list->model().size(), 3u);
    ASSERT_EQ(scope.environment->asked.size(), 1u);
    EXPECT_EQ(scope.environment->asked[0].primaryButtonType, ButtonTypeEnum::danger);

    a->dispose(); // gone already (an earlier removal): disposed once, not again
    await(list->removeGroups({a, b}));
    EXPECT_EQ(namesOf(list->model()), (QStringList{"C"}));
    EXPECT_TRUE(b->isDisposed());

    const auto c = list->model()[0];
    await(list->removeAllGroups());
    EXPECT_TRUE(list->model().empty());
    EXPECT_TRUE(c->isDisposed());
}

// Every change of the list is on disk at once, removals too: a crash right after it (what waited
// to be saved lost, the file read again at the next start) never brings a removed group back.
TEST_F(GroupListTest, RemovalsAndMovesReachTheFileAtOnceAndOutlastACrash)
{
    using Change = std::function<QCoro::Task<void>(NetworkGroupListController &)>;
    struct Case {
        const char *name;
        Change change;
        QStringList left;
    };
    // Each change starts from A, B, C. The merge turns keepGroups off, so its two sources leave
    // the list and the merged group stands before C. Its editor is a local of the coroutine and so
    // stays alive until apply() has been awaited.
    const Case cases[] = {
        {"ticked groups removed",
         [](NetworkGroupListController &list) {
             return list.removeGroups({list.model()[0], list.model()[2]});
         },
         {"B"}},
        {"every group removed", [](NetworkGroupListController &list) { return list.removeAllGroups(); }, {}},
        {"merged without keeping the merged",
         [](NetworkGroupListController &list) -> QCoro::Task<void> {
             EditRangeGroupController editor(NetworkGroupList{list.model()[0], list.model()[1]}, list, {});
             editor.nameController().controller()->setText(QStringLiteral("A and B"));
             editor.keepGroupsSubject().add(false);
             co_await editor.apply(*editor.getUpdatedValue());
         },
         {"A and B", "C"}},
        {"moved",
         [](NetworkGroupListController &list) -> QCoro::Task<void> {
             list.reorderItem(2, 0);
             co_return;
         },
         {"C", "A", "B"}},
    };
    // Reads the file as it is at that moment, without a flush, because a flush would write the
    // very saves whose absence the test has to notice.
    const auto storedNames = [] {
        QStringList names;
        const QByteArray bytes = GroupsScope::read(GroupsScope::dataFile(StorageFile::farms));
        for (const Json &farm :
             Json::parse(bytes.toStdString(), nullptr, false).value("farms", Json::array()))
            names << farm.value("name", QString());
        return names;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = listOf({"A", "B", "C"});
        // The saves from listOf() go out under the old options; otherwise they could still be
        // waiting when the delay is changed.
        await(StorageService::flush());
        // A deferred save would come long after the test.
        const StorageService::Options options{.throttleDuration = std::chrono::hours(1),
                                              .readDeadline = testing_support::noTimeLimit,
                                              .olderFolder = scope.tmp.filePath(QStringLiteral("exe"))};
        StorageService::configure(options);

        await(c.change(*list));
        // Five seconds against a delay of an hour: only a save that did not wait for the delay can
        // make the names match in time.
        EXPECT_TRUE(testing_support::waitUntil([&] { return storedNames() == c.left; }, 5s))
            << storedNames().join(QStringLiteral(", ")).toStdString();

        // The crash: what waits is lost; the next start reads the file.
        StorageService::configure(options);
        // The order matters: the file is loaded first, the farms service is made again from it,
        // and only then is a list built. The names compared at the end thus come from the file and
        // not from farms still held in memory.
        await(StorageService::preloadData());
        FarmsService::dispose();
        FarmsService::initialize();
        EXPECT_EQ(namesOf(scope.makeList()->model()), c.left);
    }
}

// The list's total follows its groups: 4 and 6 devices give 10, dropping A's figures leaves 6, and
// dropping all leaves 0. The total itself stays present with a count of zero, while the group that
// was dropped has no summary at all.
TEST_F(GroupListTest, DroppedStatisticsLeaveTheTotalsEmpty)
{
    GroupsScope::storeFarms({Farm(QStringLiteral("A"), {}, {.summary = devices(4)}),
                             Farm(QStringLiteral("B"), {}, {.summary = devices(6)})});
    const auto list = scope.makeList();
    EXPECT_EQ(list->summarySubject().value()->deviceCount, 10);

    await(list->dropStatistics(NetworkGroupList{list->model()[0]}));
    EXPECT_FALSE(list->model()[0]->summary());
    EXPECT_EQ(list->summarySubject().value()->deviceCount, 6);
    await(list->dropStatistics());
    EXPECT_EQ(list->summarySubject().value()->deviceCount, 0);
    // Dropping figures asks with the warning button; removing groups asks with the danger one.
    EXPECT_EQ(scope.environment->asked.back().primaryButtonType, ButtonTypeEnum::warning);
}

// Only an import that would replace something asks. Declining changes nothing; accepting puts the
// imported groups first, in their own order, with the untouched ones after them.
TEST_F(GroupListTest, AnImportThatReplacesGroupsAsksNamingThem)
{
    const auto list = listOf({"A", "B", "C"});
    const QList<Farm> imported{farmOf(QStringLiteral("C"), "198.18.4.1", "198.18.4.1"),
                               farmOf(QStringLiteral("A"), "198.18.4.2", "198.18.4.2"),
                               farmOf(QStringLiteral("New"), "198.18.4.3", "198.18.4.3")};

    scope.environment->answers = {false};
    EXPECT_FALSE(await(list->importGroups(imported)));
    EXPECT_EQ(namesOf(list->model()), (QStringList{"A", "B", "C"}));
    ASSERT_EQ(scope.environment->asked.size(), 1u);
    // The replaced groups are named A, then C, though the import carries C before A. "New"
    // replaces nothing and is not expected among them.
    EXPECT_THAT(scope.environment->asked[0].message.toStdString(), testing::HasSubstr("A, C"));

    EXPECT_TRUE(await(list->importGroups(imported)));
    // C and A take the places the import gives them, not their old ones, and B, which the import
    // does not name, moves behind.
    EXPECT_EQ(namesOf(list->model()), (QStringList{"C", "A", "New", "B"}));
    EXPECT_TRUE(await(list->importGroups({farmOf(QStringLiteral("Other"), "198.18.4.4", "198.18.4.4")})));
    EXPECT_EQ(scope.environment->asked.size(), 2u); // nothing replaced: nothing asked
}

// An import of thousands of groups over as many of the same names gives the window turns while
// it makes the new groups and lets go of the old ones, which are freed a slice at a time too;
// the list changes in one step, and the file the next start reads holds every group once, in
// order.
TEST_F(GroupListTest, ALargeImportGivesTheWindowTurnsAndIsStoredWholeOnce)
{
    constexpr int count = 2000;
    QStringList names;
    QList<Farm> imported;
    for (int i = 0; i < count; ++i) {
        names.append(QStringLiteral("Hall %1").arg(i));
        // Nine addresses, against two in the groups from listOf(): the length tells a new group
        // from the old one of the same name.
        imported.append(farmOf(names.back(), "198.18.5.1", "198.18.5.9", false));
    }
    // A name the list does not have yet, so that the finished list is one longer than the old one:
    // 2001 groups against 2000.
    imported.append(farmOf(QStringLiteral("New"), "198.18.6.1", "198.18.6.1", false));
    const auto list = listOf(names);
    // Weak pointers, because strong ones would keep the old groups alive and the test could not
    // see them being freed.
    const std::vector<std::weak_ptr<NetworkGroupController>> old(list->model().begin(), list->model().end());

    // The list as each turn of the loop finds it after the question: the old groups while the
    // new ones are made, then all the new ones while the old ones are let go.
    int makingTurns = 0;
    int releasingTurns = 0;
    int freeingTurns = 0;
    int partial = 0;
    // With an interval of 0 the timer fires when the event loop gets a turn, so its ticks show how
    // often the import let go of the thread. An import done in one go would leave the counts at
    // zero.
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        // Turns before the question do not count: the import has not yet begun to make groups.
        if (scope.environment->asked.empty())
            return;
        const NetworkGroupList &groups = list->model();
        // Locked only for the length of this handler, so looking at the last old group does not
        // keep it from being freed afterwards.
        const auto last = old.back().lock();
        // The old list is still whole: same size, same last controller. If the last old group is
        // gone, the lock is null and this does not match.
        if (groups.size() == old.size() && groups.back() == last) {
            ++makingTurns;
        } else if (groups.size() == std::size_t(count + 1) && groups.front()->model().length() == 9 &&
                   groups.back()->model().name() == QLatin1String("New")) {
            // The new list is in place while the last old group is still waiting to be disposed.
            releasingTurns += last && !last->isDisposed() ? 1 : 0;
            // The first old group is already freed and the last still exists, which can only be
            // seen if the freeing is spread over turns.
            freeingTurns += old.front().expired() && last ? 1 : 0;
        } else {
            // Anything else is a list caught halfway, with old and new groups mixed or some
            // missing. The count has to stay at zero because the list changes in one step.
            ++partial;
        }
    });
    turns.start();
    EXPECT_TRUE(await(list->importGroups(imported)));
    turns.stop();
    EXPECT_GE(makingTurns, 5);
    EXPECT_GE(releasingTurns, 5);
    EXPECT_GE(freeingTurns, 5);
    EXPECT_EQ(partial, 0);
    // By the time the import has been awaited, no old group is held by anyone.
    EXPECT_TRUE(std::ranges::all_of(old, [](const auto &group) { return group.expired(); }));

    // The next start.
    list->dispose();
    scope.startAgain();
    const QList<Farm> &stored = FarmsService::instance().farms();
    const auto farmNames = [](const QList<Farm> &farms) {
        QStringList names;
        for (const Farm &farm : farms)
            names.append(farm.name());
        return names;
    };
    EXPECT_EQ(farmNames(stored), farmNames(imported));
    EXPECT_TRUE(std::ranges::all_of(stored, [](const Farm &farm) { return farm.ranges().size() == 1; }));
    EXPECT_EQ(stored.front().length(), 9);
}

// Groups added while a large import places its own stay in the list after them, the one added
// on the turn between the import's sorting out of the groups it replaces and the list's change
// too.
TEST_F(GroupListTest, GroupsAddedWhileALargeImportIsPlacedStayAfterIt)
{
    QStringList names;
    QList<Farm> imported;
    for (int i = 0; i < 600; ++i) {
        names.append(QStringLiteral("Hall %1").arg(i));
        imported.append(farmOf(names.back(), "198.18.5.1", "198.18.5.9", false));
    }
    const auto list = listOf(names);
    // The last of the old groups, held so that the timer can look for it in the list. As long as
    // it is found there, the import has not yet changed the list.
    const auto replaced = list->model().back();

    // A group added on every turn after the question until the old groups have left the list.
    QStringList late;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (scope.environment->asked.empty() || std::ranges::count(list->model(), replaced) == 0)
            return;
        // Prepended because addGroup() puts each new group in front: after three turns the names
        // read Late 2, Late 1, Late 0, the order the list has them in.
        late.prepend(QStringLiteral("Late %1").arg(late.size()));
        list->addGroup(farmOf(late.front(), "198.18.6.1", "198.18.6.1", false));
    });
    turns.start();
    EXPECT_TRUE(await(list->importGroups(imported)));
    turns.stop();
    // Fewer turns would mean that hardly anything was added during the import, and the comparison
    // below would prove little.
    EXPECT_GE(late.size(), 3);
    // The import's groups come first in their own order, then the late ones, newest first.
    EXPECT_EQ(namesOf(list->model()), names + late);
}

// A change that would give farms.json more than its reader takes back at the next start is
// refused before anything changes, naming the limit; one within it is stored.
TEST_F(GroupListTest, AnImportOrEditTheNextStartCouldNotReadBackIsRefusedNamingTheLimit)
{
    NotificatorScope window;
    const auto list = listOf({"A", "B"});
    // The file before the refused import, to show afterwards that nothing in it changed.
    const Json stored = storedFarms();
    QList<IpAddressRange> ranges;
    for (quint32 n = 0; n < 30'000; ++n)
        ranges.append(IpAddressRange(DeviceIpAddress::fromIpCode(0xC6120000 + n),
                                     DeviceIpAddress::fromIpCode(0xC6120000 + n)));
    const Farm huge(QStringLiteral("Huge"), ranges);

    // The second group would replace A and so call for a question; that none is asked shows that
    // the size is checked first.
    EXPECT_FALSE(await(list->importGroups({huge, farmOf(QStringLiteral("A"), "198.18.4.1", "198.18.4.1")})));
    EXPECT_TRUE(scope.environment->asked.empty()) << "refused before the replace question";
    EXPECT_EQ(namesOf(list->model()), (QStringList{"A", "B"}));
    EXPECT_EQ(storedFarms(), stored);
    ASSERT_EQ(window.list().size(), 1u);
    EXPECT_EQ(window.list()[0]->message(), QStringLiteral("data_files.refused.too_many_values"));
    EXPECT_EQ(window.list()[0]->messageArgs(),
              (AppNotification::MessageArgs{{"file", "farms.json"}, {"limit", "250000"}}));

    // The group editor asks the same before it closes: an edit into that size stays in the dialog.
    EditRangeGroupController editor(NetworkGroupList{list->model()[0]}, *list);
    EXPECT_FALSE(await(editor.canStore(huge)));
    EXPECT_TRUE(await(editor.canStore(farmOf(QStringLiteral("A"), "198.18.4.1", "198.18.4.9"))));
    // One notice from the import and one from the refused edit; the edit that fits adds none.
    EXPECT_EQ(window.list().size(), 2u);
}

TEST_F(GroupListTest, ShiftSelectsTheSpanBetweenTheSelectionAndTheClickedGroup)
{
    struct Case {
        std::vector<int> selected;
        int clicked;
        std::vector<int> expected;
    };
    // The span runs between the clicked group and the selection, and what was selected outside it
    // stays. With 1 and 5 selected, a click on 3 adds 2 and 3 but not 4. With nothing selected
    // there is no span, and only the clicked group is taken.
    const Case cases[] = {
        {{1}, 4, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, 0, {0, 1, 2, 3, 4}},
        {{1, 5}, 3, {1, 2, 3, 5}},
        {{}, 3, {3}},
    };
    for (const Case &c : cases) {
        const auto list = listOf({"0", "1", "2", "3", "4", "5"});
        // Cleared for each case, as the one before left Shift on: selecting 1 and then 5 with it
        // would fill in everything between them before the click under test.
        scope.environment->modifiers = {};
        for (int index : c.selected)
            list->model()[index]->setSelected(true);
        scope.environment->modifiers = Qt::ShiftModifier;
        list->model()[c.clicked]->setSelected(true);
        std::vector<int> selected;
        for (int i = 0; i < int(list->model().size()); ++i)
            if (list->model()[i]->isSelected())
                selected.push_back(i);
        EXPECT_EQ(selected, c.expected) << "clicked " << c.clicked;
    }
}

// The export leaves out unlock methods that carry a login, password or key, while the groups file
// keeps them. Of the three methods set here only doNotDiscover, which has none, is written.
TEST_F(GroupListTest, ExportWritesTheGroupsWithoutTheirSecrets)
{
    UnlockSettings unlock;
    unlock.minersUnlock = {{FirmwareVendorEnum::unknown, UnlockMethod::doNotDiscover()},
                           {FirmwareVendorEnum::bitmain, UnlockMethod::loginPassword("root", "s3cret")},
                           {FirmwareVendorEnum::kelvo, UnlockMethod(UnlockTypeEnum::apiKey, "key-1")}};
    unlock.restoreCvitekFirmware = false;
    Farm rack(
        QStringLiteral("Rack 1"),
        {IpAddressRange(DeviceIpAddress::fromAddress("10.0.0.1"), DeviceIpAddress::fromAddress("10.0.0.9"))},
        {.description = QStringLiteral("left"), .unlockSettings = unlock, .autoscanEnabled = true});
    GroupsScope::storeFarms({rack, farmOf(QStringLiteral("Other"), "198.18.5.1", "198.18.5.2", false)});
    const auto list = scope.makeList();
    const QString path = scope.tmp.filePath(QStringLiteral("groups.json"));
    // The path the scripted save dialog gives back, so both exports of this test write to the same
    // file.
    dialogs->answer = path;

    await(list->exportGroups(QList<Farm>{list->model()[0]->model()}));
    // One group chosen on its own gives the file its name, with the space turned into a hyphen,
    // followed by the time of the export.
    EXPECT_EQ(dialogs->proposedName, QStringLiteral("Rack-1-2026-03-07_09-05-01.json"));
    EXPECT_EQ(GroupsScope::read(path), QByteArray(R"([
    {
        "name": "Rack 1",
        "description": "left",
        "ranges": [
            {
                "name": null,
                "isEnabled": true,
                "start": {
                    "ipCode": 167772161,
                    "address": "10.0.0.1",
                    "port": null
                },
                "end": {
                    "ipCode": 167772169,
                    "address": "10.0.0.9",
                    "port": null
                }
            }
        ],
        "unlockSettings": {
            "minersUnlock": {
                "unknown": {
                    "type": "doNotDiscover",
                    "password": null,
                    "login": null
                }
            },
            "restoreCvitekFirmware": false
        },
        "timeoutSettings": null,
        "summary": null,
        "autoscanEnabled": true,
        "enabled": true
    }
])"));
    // The groups file keeps the secrets.
    await(StorageService::flush());
    EXPECT_THAT(GroupsScope::read(GroupsScope::dataFile(StorageFile::farms)).toStdString(),
                testing::HasSubstr("s3cret"));

    // All groups, even one, go under the common name; and they read back as they were.
    list->removeGroup(list->model()[1]->model());
    await(list->exportGroups());
    EXPECT_EQ(dialogs->proposedName, QStringLiteral("rigdeck-groups-2026-03-07_09-05-01.json"));
    const Json exported = Json::parse(GroupsScope::read(path).toStdString());
    // A result of 0 means that the ranges read back equal the ones exported.
    EXPECT_EQ(Farm::fromJson(exported[0]).compareAddresses(rack), 0);
    EXPECT_EQ(Farm::fromJson(exported[0]).description(), QStringLiteral("left"));
}

TEST_F(GroupListTest, DroppedAndPickedGroupFilesMeetTheLimitsOfTheJsonReader)
{
    LoggingService::initialize(nullptr);
    LoggingService::logger(LoggerNamesEnum::ui); // the ring exists from here on
    const auto list = listOf({"A"});
    const auto file = [&](const char *name, const QByteArray &content) {
        const QString path = scope.tmp.filePath(QString::fromLatin1(name));
        GroupsScope::write(path, content);
        return path;
    };
    // Three ways past the reader's limits: 100,000 nested arrays that are properly closed, 8 MiB
    // of opening brackets that are not closed at all, and a flat array of 250,001 empty objects.
    // The first two are refused for depth, the last for its number of values.
    const std::pair<QString, QString> bombs[] = {
        {file("deep.json", QByteArray(100'000, '[') + QByteArray(100'000, ']')), "error.json.too_deep"},
        {file("run.json", QByteArray(8 * 1024 * 1024, '[')), "error.json.too_deep"},
        {file("wide.json", '[' + QByteArray("{},").repeated(250'000) + "{}]"), "error.json.too_many_values"},
    };
    // A single group as a bare object, where an export writes an array of groups; the import takes
    // this form too.
    const QString good =
        file("good.json", QByteArray::fromStdString(
                              farmOf(QStringLiteral("Good"), "198.18.5.1", "198.18.5.2").toJson().dump()));
    // The texts of the errors logged for failed imports, picked out by the first line of the
    // event, since other events may be in the same memory log.
    const auto warnings = [] {
        QStringList errors;
        for (const auto &event : LoggingService::instance()->memoryOutput()->events())
            if (event.lines.first().contains(QStringLiteral("Importing groups from")))
                errors << event.error->text;
        return errors;
    };

    // Dropped together with a good file: the good one is imported (in front), each bomb is logged.
    ImportGroupDialogController dialog(list.get());
    dialog.readFileContent({bombs[0].first, bombs[1].first, bombs[2].first, good});
    // readFileContent() may return before the files are read. The import waits until each one
    // counts as read, which the refused ones must also reach, or this would time out.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        return std::ranges::all_of(dialog.model(), [](const auto &file) { return file->isRead(); });
    }));
    EXPECT_TRUE(await(dialog.importGroups()));
    // Three refused files do not hold back the good one, which goes in front of the group already
    // there.
    EXPECT_EQ(namesOf(list->model()), (QStringList{"Good", "A"}));
    // Read side by side, they are logged in any order.
    EXPECT_THAT(warnings(), testing::UnorderedElementsAre(bombs[0].second, bombs[1].second, bombs[2].second));
}
