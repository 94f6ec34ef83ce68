// The device list's sort, grouping, view, columns and group jump menus over the list of a group
// of simulated devices in two ranges: what each pick hands to the modifiers or the view
// settings, whether the popover closes, which fields grouping offers and where a dragged
// column lands.

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "list_menu_window.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/common/widgets/list_menu_rows.h"
#include "screens/miners_list_screen/menu/menu_page_host.h"
#include "screens/miners_list_screen/menu/miner_list_change_group_menu.h"
#include "screens/miners_list_screen/menu/miner_list_columns_menu.h"
#include "screens/miners_list_screen/menu/miner_list_group_menu.h"
#include "screens/miners_list_screen/menu/miner_list_grouping_menu.h"
#include "screens/miners_list_screen/menu/miner_list_sort_menu.h"
#include "screens/miners_list_screen/menu/miner_list_view_menu.h"
#include "screens/miners_list_screen/widgets/miner_list_group_totals.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/text/ui_text.h"

#include <QTest>
#include <gmock/gmock.h>

using testing_support::MinersListScope;
using F = MinerFieldEnum;
using D = OrderingDirectionEnum;
using Directions = MinerListModifiers::Directions;

namespace {

// Builds each menu over the fixture's list, taps rows by name and compares the list's ordering,
// grouping, view settings or columns with the expected ones. The fixture tests share the base
// window's list, its modifiers, the closed counter and the menu pointer, so the loops set the
// counter to zero and delete the menu between cases. Changes to the modifiers reach the filtered
// rows only as frames are stepped, so tests that read those rows wait first. The grouping offer,
// column drop and group totals tests need no window and call the code directly.
class ListMenusTest : public testing_support::ListMenuWindow {
protected:
    ListMenusTest() : ListMenuWindow(QStringLiteral("198.18.61.")) { }

    // Flushes frames on both sides of a 20 ms spin of the event loop, so that work which only
    // arrives during the spin still gets its frames before the caller looks.
    void settle()
    {
        scope.flushFrames();
        testing_support::spin(std::chrono::milliseconds(20));
        scope.flushFrames();
    }
};

} // namespace

TEST_F(ListMenusTest, SortPicksChangeOnlyWhatDiffersAndOnlyFieldPicksClose)
{
    struct Case {
        const char *name;
        Directions before;
        // Row names tapped in order on one menu; for a field inside a group the first tap opens
        // the group's page and the second picks the field.
        std::vector<QString> taps;
        Directions after;
        int closes;
    };
    // An empty ordering stands for ip ascending: tapping ip leaves it empty, while desc has to
    // write {ip, desc}. From {power, desc}, uptime gives {uptime, desc}, so the field is replaced
    // and the direction carried over.
    const std::vector<Case> cases{
        {"the default field only closes", {}, {QStringLiteral("ip")}, {}, 1},
        {"a direction on the default order", {}, {QStringLiteral("desc")}, {{F::ip, D::desc}}, 0},
        {"a new field keeps the direction",
         {{F::power, D::desc}},
         {QStringLiteral("uptime")},
         {{F::uptime, D::desc}},
         1},
        {"the current field only closes",
         {{F::power, D::desc}},
         {QStringLiteral("power")},
         {{F::power, D::desc}},
         1},
        {"the current direction changes nothing",
         {{F::power, D::desc}},
         {QStringLiteral("desc")},
         {{F::power, D::desc}},
         0},
        {"a field of a group's page",
         {},
         {QStringLiteral("enum.miner_field_group_enum.pools"), QStringLiteral("pool2worker")},
         {{F::pool2worker, D::asc}},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is shared by the cases, so each one writes its own starting order over whatever
        // the case before left.
        modifiers().changeListModifiers({.ordering = c.before});
        closed = 0;
        show(new MinerListSortMenu(*list, closer(), {}, theme));
        for (const QString &name : c.taps)
            tap(name);
        // The whole ordering is compared, so a pick that added a second entry instead of replacing
        // the first would fail too.
        EXPECT_EQ(list->ordering(), c.after);
        EXPECT_EQ(closed, c.closes);
        // The exchange clears the fixture's pointer before the menu is destroyed, so no dangling
        // pointer is left for the next case.
        delete std::exchange(menu, nullptr);
    }
}

TEST_F(ListMenusTest, SortDirectionMarkFollowsTheListAndAGroupPageLeadsBackToTheTop)
{
    show(new MinerListSortMenu(*list, closer(), {}, theme));
    // No ordering was set in this test, yet ascending is marked: the menu reads an empty ordering
    // as ascending.
    EXPECT_TRUE(marked(QStringLiteral("asc")));
    tap(QStringLiteral("desc"));
    // The mark may take some frames to follow the list, so the check steps until it appears
    // instead of reading it right after the tap.
    EXPECT_TRUE(scope.stepUntil([&] { return marked(QStringLiteral("desc")); }));
    EXPECT_FALSE(marked(QStringLiteral("asc")));

    tap(QStringLiteral("enum.miner_field_group_enum.hashrate"));
    // Unchecked cast: it holds because the menu shown above is a MinerListSortMenu.
    auto *sort = static_cast<MinerListSortMenu *>(menu);
    EXPECT_EQ(sort->openGroup(), MinerFieldGroupEnum::hashrate);
    EXPECT_TRUE(row(QStringLiteral("hashrateDelta")));
    // The mac row belongs to the top page; its absence shows that the group's page replaced the
    // top one and was not added to it.
    EXPECT_FALSE(row(QStringLiteral("mac")));
    // The back row is found by its type, and the last match is clicked. back() needs a list that
    // isn't empty, so the group's page must be open here.
    QTest::mouseClick(menu->findChildren<AppTitledBackMenuItem *>().back(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(sort->openGroup(), std::nullopt);
    EXPECT_TRUE(row(QStringLiteral("mac")));
}

// A field is offered when the devices hold at least two different values of it, so no device, or
// just one, leaves nothing to group by.
TEST(GroupingOfferTest, FieldsThatSplitTheDevicesInEnumOrder)
{
    // Every device gets the same address and vendor, so range and model are the only fields a case
    // makes differ. A null model leaves the field as the constructor set it.
    const auto device = [](int range, const char *model) {
        auto fields = std::make_shared<MinerFields>(FirmwareVendorEnum::mock,
                                                    testing_support::ipOf("198.18.62.1"), range);
        if (model)
            fields->model = QString::fromLatin1(model);
        return fields;
    };
    struct Case {
        const char *name;
        std::vector<std::shared_ptr<MinerFields>> devices;
        std::vector<F> offer;
    };
    // S19 in range 0 beside S21 in range 1 differs in both fields and gives range, then model. S19
    // beside a device without a model still gives model, since the missing value counts as a
    // second one.
    const std::vector<Case> cases{
        {"no device", {}, {}},
        {"one device", {device(0, "S19")}, {}},
        {"one model", {device(0, "S19"), device(0, "S19")}, {}},
        {"two models, two ranges", {device(0, "S19"), device(1, "S21")}, {F::range, F::model}},
        {"an absent value counts", {device(0, "S19"), device(0, nullptr)}, {F::model}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // groupingOffer takes raw pointers; the shared pointers in the case keep the devices alive
        // during the call.
        std::vector<const MinerFields *> devices;
        for (const auto &fields : c.devices)
            devices.push_back(fields.get());
        EXPECT_EQ(groupingOffer(devices), c.offer);
    }
}

TEST_F(ListMenusTest, GroupingOfferIsNarrowedByFiltersAndIsolationNotBySearch)
{
    EXPECT_THAT(groupingOffer(groupingSource(*list)), testing::Contains(F::range));
    modifiers().changeListModifiers({.search = QStringLiteral("198.18.61.1")});
    settle();
    // All four devices are still in the source although a search is set: typing in the search
    // field must not change which fields can be grouped by.
    EXPECT_EQ(groupingSource(*list).size(), 4u);
    // Addresses 1 and 2 lie in the first range, as the second starts at 3. With only these two
    // left, range has a single value and drops out of the offer.
    modifiers().isolate(testing_support::addressesOf("198.18.61.", 1, 2));
    EXPECT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 2; }));
    EXPECT_EQ(groupingSource(*list).size(), 2u);
    EXPECT_THAT(groupingOffer(groupingSource(*list)), testing::Not(testing::Contains(F::range)));
}

TEST_F(ListMenusTest, GroupingPicks)
{
    struct Case {
        const char *name;
        // Each case has to give a value, if only an empty one, because the loop dereferences this
        // without a check.
        std::optional<Directions> before;
        std::vector<QString> taps;
        Directions after;
        int closes;
    };
    // Without a grouped field a direction has nothing to apply to, so the menu keeps it for the
    // next field: desc leaves the list ungrouped, and range after it gives {range, desc}. When
    // range is already grouped, desc is written to the list at once and the menu stays open.
    const std::vector<Case> cases{
        {"a direction before a field", Directions{}, {QStringLiteral("desc")}, {}, 0},
        {"then a field",
         Directions{},
         {QStringLiteral("desc"), QStringLiteral("range")},
         {{F::range, D::desc}},
         1},
        {"a direction regroups at once",
         Directions{{F::range, D::asc}},
         {QStringLiteral("desc")},
         {{F::range, D::desc}},
         0},
        {"the current field only closes",
         Directions{{F::range, D::desc}},
         {QStringLiteral("range")},
         {{F::range, D::desc}},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        modifiers().changeListModifiers({.grouping = c.before});
        closed = 0;
        show(new MinerListGroupingMenu(*list, closer(), {}, theme));
        // Only a list that is already grouped has a direction the menu must show on opening;
        // front() would also be invalid on an empty grouping.
        if (!c.before->empty()) {
            EXPECT_TRUE(marked(enumNameText(c.before->front().second)));
        }
        for (const QString &name : c.taps)
            tap(name);
        EXPECT_EQ(list->grouping(), c.after);
        EXPECT_EQ(closed, c.closes);
        delete std::exchange(menu, nullptr);
    }
}

TEST_F(ListMenusTest, GroupingWithoutAnOfferShowsTheEmptyBox)
{
    // One device can't be split by any field, so the offer is empty and the box stands where the
    // field rows would be.
    modifiers().isolate({testing_support::ipOf("198.18.61.1")});
    // The isolation reaches the filtered rows only after some frames; the menu is built after
    // that, so that it opens on the single device.
    EXPECT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 1; }));
    show(new MinerListGroupingMenu(*list, closer(), {}, theme));
    auto *empty = menu->findChild<QWidget *>(QStringLiteral("miners_list.grouping.empty"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), QSize(250, 150));
    // Its text wraps inside the box and is as tall as its lines.
    auto *text = empty->findChild<UiText *>();
    ASSERT_TRUE(text);
    EXPECT_LE(text->width(), 250);
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_FALSE(row(QStringLiteral("range")));
}

TEST_F(ListMenusTest, ViewMenuOverviewSwapsTheDataSectionAndThePagesLeadBack)
{
    // The view type is set outright because the rows checked next depend on it.
    list->setViewType(MinerListViewTypeEnum::normal);
    show(minerListViewMenu(*list, {.close = closer()}, theme));
    // The host stays the same object while its pages change, so this pointer serves the whole
    // test; pageWidget() is asked again after each move.
    auto *pages = static_cast<MenuPageHost *>(menu);
    EXPECT_TRUE(marked(QStringLiteral("normal")));
    EXPECT_TRUE(row(QStringLiteral("metric")));
    EXPECT_TRUE(row(QStringLiteral("miners_list.header.columns")));
    EXPECT_FALSE(row(QStringLiteral("miners_list.header.cell_size")));

    tap(QStringLiteral("overview"));
    EXPECT_EQ(list->viewType().value(), MinerListViewTypeEnum::overview);
    EXPECT_TRUE(marked(QStringLiteral("overview")));
    // Metric and columns only apply to the normal view; in the overview their place goes to the
    // temperature mode and the cell size.
    EXPECT_FALSE(row(QStringLiteral("metric")));
    EXPECT_FALSE(row(QStringLiteral("miners_list.header.columns")));
    tap(QStringLiteral("temperature"));
    EXPECT_EQ(list->overviewMode().value(), MinerListOverviewModeEnum::temperature);
    // The picked mode must land in the dialog constants as well as on the list, so both are read.
    EXPECT_EQ(UiDialogConstants::currentOrDefaults().values().overviewMode,
              MinerListOverviewModeEnum::temperature);

    tap(QStringLiteral("miners_list.header.cell_size"));
    EXPECT_EQ(pages->page(), int(ViewMenuPage::cellSize));
    tap(QStringLiteral("large"));
    EXPECT_EQ(list->overviewSize().value(), MinerListOverviewSizeEnum::large);
    EXPECT_TRUE(marked(QStringLiteral("large")));
    // The search is limited to the current page, so a back row elsewhere in the menu can't be hit
    // by mistake.
    QTest::mouseClick(pages->pageWidget()->findChild<AppTitledBackMenuItem *>(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(pages->page(), int(ViewMenuPage::root));

    tap(QStringLiteral("normal"));
    tap(QStringLiteral("miners_list.header.sort"));
    EXPECT_EQ(pages->page(), int(ViewMenuPage::sort));
    QTest::mouseClick(pages->pageWidget()->findChild<AppTitledBackMenuItem *>(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(pages->page(), int(ViewMenuPage::root));
    // The counter was not reset in this test: none of the picks and page changes above may close
    // the popover.
    EXPECT_EQ(closed, 0);
}

TEST(ColumnDropTest, ADroppedRowLandsBetweenItsNewBodyNeighbours)
{
    struct Case {
        const char *name;
        F dragged;
        int to; // a body position counted before the row is taken out
        // Whether columnDropShift returns a shift at all; an empty result means that the order
        // stays as it is.
        bool moves;
        std::optional<int> shift; // checked when given
        // The first three body fields after the drop; where nothing moves they are the defaults:
        // serial, hashrate, instantHashrate.
        std::vector<F> bodyStart;
    };
    // Serial dropped at 3 starts at 0; taking it out moves the rows below up by one, so it lands
    // at index 2. Hashrate sits at 1, and both 1 and 2 name the gaps on either side of it, so
    // neither is a move.
    const std::vector<Case> cases{
        {"fan speed to the top", F::fanSpeed, 0, true, -14, {F::fanSpeed, F::serial, F::hashrate}},
        {"serial below the instant hash rate",
         F::serial,
         3,
         true,
         std::nullopt,
         {F::hashrate, F::instantHashrate, F::serial}},
        {"on its own place",
         F::hashrate,
         1,
         false,
         std::nullopt,
         {F::serial, F::hashrate, F::instantHashrate}},
        {"just below itself",
         F::hashrate,
         2,
         false,
         std::nullopt,
         {F::serial, F::hashrate, F::instantHashrate}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the defaults, so a reorder made by an earlier case can't shift the
        // positions of the next.
        auto columns = DeviceColumnsConfiguration::getDefaults();
        std::vector<F> body;
        for (const auto &item : columns->getColumns(MinerListViewModeEnum::metric))
            body.push_back(item.column);
        // A field that the metric mode doesn't show would give body.size() here, so a case must
        // drag one that is in the body.
        const int from = int(std::ranges::find(body, c.dragged) - body.begin());
        const auto shift = columnDropShift(columns->viewList(), body, from, c.to);
        EXPECT_EQ(shift.has_value(), c.moves);
        if (c.shift) {
            EXPECT_EQ(shift, c.shift);
        }
        // The shift is relative to the field's present place, and onViewReorder gets it only when
        // there is one to dereference.
        if (shift)
            columns->onViewReorder(c.dragged, *shift);
        std::vector<F> after;
        for (const auto &item : columns->getColumns(MinerListViewModeEnum::metric))
            after.push_back(item.column);
        // Cuts the list down to the compared start. A body shorter than three would be padded with
        // value-initialised fields.
        after.resize(3);
        EXPECT_EQ(after, c.bodyStart);
    }
}

TEST_F(ListMenusTest, ColumnsLockedRowsStayAndResetKeepsTheMenu)
{
    // This is the shared configuration, not a copy: the menu's taps show through the reference. It
    // is reset first so that the test doesn't rest on earlier changes.
    auto &columns = UiDialogConstants::currentOrDefaults().columnsConfiguration().viewConfiguration();
    columns.resetToDefault();
    list->setViewMode(MinerListViewModeEnum::pools);
    show(new MinerListColumnsMenu(*list, {}, theme));
    auto *columnsMenu = static_cast<MinerListColumnsMenu *>(menu);
    EXPECT_EQ(columnsMenu->bodyFields(),
              (std::vector{F::pool1url, F::pool2url, F::pool3url, F::hotelFeeUrl}));
    EXPECT_FALSE(row(QStringLiteral("column.ip"))->isEnabled());

    // Looks the field up anew on each call, so it sees the state after the last tap. The result of
    // find is dereferenced unchecked, so the field must be in the model.
    const auto visible = [&](F field) {
        return std::ranges::find(columns.model(), field, &ColumnConfigurationItem::column)->isVisible;
    };
    tap(QStringLiteral("column.platform"));
    EXPECT_FALSE(visible(F::platform));
    // The ip row is disabled, so this tap must leave the column visible.
    tap(QStringLiteral("column.ip"));
    EXPECT_TRUE(visible(F::ip));

    tap(QStringLiteral("miners_list.header.columns_reset"));
    EXPECT_TRUE(visible(F::platform));
    // Unlike a sort field pick, the reset doesn't close the menu.
    EXPECT_TRUE(menu->isVisible());
    list->setViewMode(MinerListViewModeEnum::metric);
}

TEST(GroupTotalsTest, CountsAndFiguresAsTheyRead)
{
    DevicesSummary counted;
    counted.deviceCount = 3;
    counted.errorDevices = 1;
    counted.offlineCount = 1;
    const MinerListGroupTotals some(counted);
    EXPECT_EQ(some.countsText(), "3 / 1 / 1");
    const MinerListGroupTotals none(DevicesSummary{});
    EXPECT_EQ(none.countsText(), "0 / 0 / 0");
    EXPECT_EQ(none.hashrateText(), "0.00 GH/s");
    // An unknown power is no 0 W; a power that sums some of the devices says how many.
    EXPECT_EQ(none.powerText(), "-- W");
    // With one of three devices counted the text adds "(1 of 3)"; once powerCount equals
    // deviceCount the addition goes away.
    counted.power = Power{1485};
    counted.powerCount = 1;
    EXPECT_EQ(MinerListGroupTotals(counted).powerText(), "1485.00 W (1 of 3)");
    counted.powerCount = 3;
    EXPECT_EQ(MinerListGroupTotals(counted).powerText(), "1485.00 W");
    // A group of one Z11: its total is summed in GSol/s and read in KSol/s.
    DevicesSummary solutions;
    // 140 KSol/s is 0.00014 GSol/s, which two decimals would show as 0.00 unless the text picked a
    // smaller unit.
    solutions.hashrate = (Hashrate::zero() + Hashrate{140, HrMeasureEnum::kSols}).toNormalized();
    EXPECT_EQ(MinerListGroupTotals(solutions).hashrateText(), "140.00 KSol/s");
}

TEST_F(ListMenusTest, GroupJumpClosesThenJumpsAndIsEmptyUngrouped)
{
    // Both callbacks write into one list, so the check at the end covers their order as well as
    // their number.
    std::vector<QString> steps;
    const auto jump = [&](const MinersGroup &) { steps.push_back(QStringLiteral("jump")); };
    const PopoverMenuContentBuilderParams params{.close = [&] { steps.push_back(QStringLiteral("close")); }};
    show(minerListGroupMenu(*list, jump, params, theme));
    // An ungrouped list has no groups to jump to, so the whole window must be without menu items.
    EXPECT_TRUE(window.findChildren<UiMenuListItem *>().empty());
    delete std::exchange(menu, nullptr);

    modifiers().addGrouping(F::range, D::asc);
    EXPECT_TRUE(scope.stepUntil([&] { return list->minerGroups().size() == 2; }));
    // The menu names its rows after the group's title, so the title is worked out here to find the
    // row to tap. The groups are sorted by range ascending, so the last one is the second range.
    const GroupRowTitle second = groupRowTitle(*list, F::range, list->minerGroups().back());
    ASSERT_TRUE(second.addresses);
    EXPECT_TRUE(second.addresses->startsWith(QStringLiteral("198.18.61.3")));
    show(minerListGroupMenu(*list, jump, params, theme));
    tap(QStringLiteral("group.") + second.title);
    // The popover has to be closed before the list jumps, and each callback may run only once.
    EXPECT_EQ(steps, (std::vector<QString>{QStringLiteral("close"), QStringLiteral("jump")}));
}

TEST_F(ListMenusTest, TheGroupSwitchIsAsWideAsItsFieldAndShowsTheLongestNameWhole)
{
    // This name has 24 characters, the longest that is still shown in full.
    const QString longest = QStringLiteral("North hall, racks 1-40 A"); // shortened from 25 letters on
    // The farms must be stored before makeList, so that the group list finds them.
    MinersListScope::storeFarms(
        {testing_support::farmOf(QStringLiteral("East"), "198.18.62.1", "198.18.62.2"),
         testing_support::farmOf(longest, "198.18.62.3", "198.18.62.4")});
    const auto groups = scope.makeList();
    const auto open = scope.open(groups->model()[0], groups.get());
    auto *content = show(miner_list_change_group_menu::build(*open, {closer(), QSize(140, 40)}, theme));
    EXPECT_GE(content->sizeHint().width(), 140) << "as wide as the field it opens from at least";
    // The content gets exactly its own size hint, so the width check below tells whether the hint
    // itself leaves room for the name.
    content->resize(content->sizeHint().width(), content->sizeHint().height());
    settle();
    const auto texts = content->findChildren<UiText *>();
    const auto name =
        std::ranges::find_if(texts, [&](const UiText *text) { return text->text() == longest; });
    // An assertion that stops the test, as the iterator is dereferenced next.
    ASSERT_NE(name, texts.end());
    EXPECT_GE((*name)->width(), (*name)->sizeHint().width()) << "the name shows whole";
    // This list was opened apart from the fixture's own, so the test has to dispose of it itself.
    open->dispose();
}
