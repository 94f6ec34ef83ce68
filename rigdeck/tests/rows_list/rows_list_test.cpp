/*
 * Checks the rows list on synthetic rows, from layout arithmetic and published column widths up to
 * scrolling, hovering and clicking in a shown window. The first two tests call the layout and
 * width code directly; the others take a painted list from the fixture, drive it with events,
 * notifications and paints, and read back its layouts or what the builders recorded. Width
 * publication and button fades follow a fake clock that the tests advance, while rows ahead of the
 * view are prepared in real event loop turns. A newly measured header width therefore reaches the
 * rows only after settle().
 */
#include "app_dto/ui_dialog_constants/device_columns_configuration.h"
#include "app_infrastructure/localization/translator.h"
#include "fake_clock.h"
#include "screens/common/rows_list/app_list_item_scrollbar.h"
#include "shell_scope.h"
#include "synthetic_rows.h"
#include "test_event_loop.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using Widths = AppRowsListColumnWidths;

namespace {

// Scale 1.0 makes u2 equal 5, and the pixel numbers below depend on it: a synthetic row of 9 u2 is
// 45 high and a value cell of 20 u2 is 100 wide.
const UiThemePtr theme = UiTheme::dark(1.0);

AppListItemDescription fixedCell(std::optional<double> width)
{
    AppListItemDescription cell;
    cell.value = QStringLiteral("1");
    cell.fixedWidth = width;
    return cell;
}

class RowsListTest : public testing::Test {
protected:
    // Returns a view that has been painted once, with its measured widths still waiting on the
    // clock. Call it once per test: it replaces rigs, and an earlier view would keep pointers to
    // destroyed items.
    AppRowsList<SyntheticRig> *list(int count, std::shared_ptr<AppRowCell> spacer = {})
    {
        rigs = syntheticRigs(count);
        auto *view = new AppRowsList<SyntheticRig>(
            theme, pointers(rigs), build.info(), rigAddress,
            {.headerSpacer = std::move(spacer), .columns = &columns, .clock = clock}, &window);
        view->setGeometry(0, 0, 1280, 832);
        window.resize(1280, 832);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        paint(view);
        return view;
    }
    // Paints what is due now, the way a frame does.
    static void paint(AppRowsListView *view) { view->viewport()->repaint(); }
    // Advances by the publication delay, so that widths measured in earlier paints go out, then
    // paints so that the rows are laid out with them.
    void settle(AppRowsListView *view)
    {
        clock->advance(Widths::republishDelay);
        paint(view);
    }
    static QPoint centreOfCell(AppRowsListView *view, int row, int cell)
    {
        return view->rowLayout(row).cells[cell].center().toPoint();
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    DeviceColumnsConfiguration columns{DeviceColumnsConfiguration::defaultColumns()};
    SyntheticBuild build;
    std::vector<std::unique_ptr<SyntheticRig>> rigs;
    // Declared last so that it is destroyed first: as the Qt parent it takes the view with it
    // while the clock, columns, build and rigs that the view uses still exist.
    QWidget window;
};

} // namespace

TEST(RowLayout, TheBandLaysItsCellsOutByTheirFixedWidths)
{
    AppRowContent content;
    content.header = std::make_shared<BoxCell>(120);
    content.footer = std::make_shared<BoxCell>(60);
    content.values = std::vector{fixedCell(100), fixedCell(100), fixedCell(std::nullopt)};
    const QRectF row(0, 0, 1000, 45);

    // u2 = 5: the first cell wants 100 − 20 and has flex 80, one without a width has flex 1.
    EXPECT_DOUBLE_EQ(AppRowLayout::cellWidth(*theme, fixedCell(100), 0), 80);
    EXPECT_EQ(AppRowLayout::cellFlex(*theme, fixedCell(100), 0), 80);
    // The flex is a whole number, so 100.7 is cut to 100, and this cell at index 1 does not give
    // up the 20 that the first one does.
    EXPECT_EQ(AppRowLayout::cellFlex(*theme, fixedCell(100.7), 1), 100);
    EXPECT_EQ(AppRowLayout::cellFlex(*theme, fixedCell(std::nullopt), 2), 1);

    // A wide band stretches the cells by their flex between its 2 u2 paddings.
    const auto wide = AppRowLayout::compute(*theme, row, {content, nullptr, 150, 0, 0});
    EXPECT_EQ(*wide.header, QRectF(0, 0, 150, 45)) << "at least the published header width";
    EXPECT_EQ(*wide.footer, QRectF(940, 0, 60, 45));
    EXPECT_EQ(*wide.band, QRectF(150, 5, 790, 35)) << "as high as a value group, centred";
    const double inner = 790 - 20;
    EXPECT_DOUBLE_EQ(wide.cells[0].left(), 160);
    // The flexes add up to 80 + 100 + 1 = 181, so the first cell gets 770 × 80 / 181, about 340,
    // and the one without a width about 4.
    EXPECT_DOUBLE_EQ(wide.cells[0].width(), inner * 80 / 181);
    EXPECT_DOUBLE_EQ(wide.cells[2].width(), inner / 181);
    EXPECT_DOUBLE_EQ(wide.bandExtent, 0);

    // A narrow one scrolls by what its cells want beyond it.
    const QRectF narrow(0, 0, 300, 45);
    const auto scrolled = AppRowLayout::compute(*theme, narrow, {content, nullptr, 0, 0, 40});
    // The cells want their own widths plus two paddings of 10. The band has 300 − 120 − 60 = 120,
    // and the difference is how far it can scroll.
    const double wanted = 80 + 100 + AppRowLayout::cellWidth(*theme, fixedCell(std::nullopt), 2) + 20;
    EXPECT_DOUBLE_EQ(scrolled.bandExtent, wanted - 120);
    // Scrolled by 40, the first cell starts at 90, left of the band's edge at 120. So x = 125 hits
    // it, while x = 100 lies within its rectangle but over the header and must not count.
    EXPECT_DOUBLE_EQ(scrolled.cells[0].left(), 120 + 10 - 40);
    EXPECT_EQ(scrolled.cellAt(QPointF(125, 20)), 0);
    EXPECT_EQ(scrolled.cellAt(QPointF(100, 20)), std::nullopt) << "outside the band";

    // Without a values builder the footer follows the header and the spacer.
    AppRowContent bare;
    bare.header = content.header;
    bare.footer = content.footer;
    const BoxCell spacer(30);
    const auto packed = AppRowLayout::compute(*theme, row, {bare, &spacer, 0, 0, 0});
    // With no band nothing stretches: the header ends at 120, the spacer at 150, and the footer
    // follows there instead of sitting at the right edge of 1000.
    EXPECT_FALSE(packed.band);
    EXPECT_EQ(*packed.spacer, QRectF(120, 0, 30, 45));
    EXPECT_EQ(*packed.footer, QRectF(150, 0, 60, 45));
}

TEST(ColumnWidths, MeasurementsOfAFrameArePublishedOnceAndOnlyEverGrow)
{
    auto clock = std::make_shared<FakeClock>();
    DeviceColumnsConfiguration columns{DeviceColumnsConfiguration::defaultColumns()};
    Widths widths(clock, &columns);
    int publications = 0;
    const auto counted = widths.minWidthMap().listen([&](const auto &) { ++publications; });
    publications = 0;
    EXPECT_EQ(Widths::getMapHeaderKey(), "en-colheader");
    EXPECT_EQ(Widths::getMapFooterKey(), "en-colfooter");

    // These three share one publication, due 25 ms later, which carries 140, the wider of the two
    // header widths.
    widths.onColumnMeasurementCompleted("en-colheader", 120);
    widths.onColumnMeasurementCompleted("en-colheader", 140);
    widths.onColumnMeasurementCompleted("en-colfooter", 60);
    clock->advance(24ms);
    EXPECT_EQ(publications, 0);
    clock->advance(1ms);
    EXPECT_EQ(publications, 1);
    EXPECT_DOUBLE_EQ(widths.published("en-colheader"), 140);

    widths.onColumnMeasurementCompleted("en-colheader", 100);
    clock->advance(100ms);
    EXPECT_EQ(publications, 1) << "narrower changes nothing";

    // Another language's widths survive a change of the columns.
    widths.onColumnMeasurementCompleted("ru-colheader", 200);
    clock->advance(25ms);
    columns.setFieldVisibility(MinerFieldEnum::mac, false);
    // One for the first batch, one for the ru width and one for the reset, which does not wait for
    // the clock.
    EXPECT_EQ(publications, 3) << "the reset publishes at once";
    EXPECT_DOUBLE_EQ(widths.published("en-colheader"), 0);
    EXPECT_DOUBLE_EQ(widths.published("en-colfooter"), 0);
    EXPECT_DOUBLE_EQ(widths.published("ru-colheader"), 200);
}

TEST_F(RowsListTest, HeaderCellsLineUpAtTheWidestMeasuredInOneRepublish)
{
    auto *view = list(20);
    // The clock has not moved since list() painted, so the widths of 100 from that paint are still
    // unpublished and go out together with 120 and 140.
    rigs[0]->headerWidth = 120;
    rigs[1]->headerWidth = 140;
    int publications = 0;
    const auto counted = view->columnWidths().minWidthMap().listen([&](const auto &) { ++publications; });
    publications = 0;
    view->viewport()->update();
    paint(view);
    settle(view);
    EXPECT_EQ(publications, 1);
    for (int row : {0, 1, 5})
        EXPECT_GE(view->rowLayout(row).header->width(), 140) << row;

    rigs[2]->headerWidth = 100;
    rigs[2]->notify();
    paint(view);
    settle(view);
    EXPECT_EQ(publications, 1) << "a narrower cell later changes nothing";
    EXPECT_DOUBLE_EQ(view->rowLayout(2).header->width(), 140);
}

TEST_F(RowsListTest, ScrollingOneBandMovesEveryRowAndLaterRowsStartThere)
{
    // Twenty cells want 80 + 19 × 100 + 20 = 2000, more than the 1280 wide view, so there is
    // something to scroll.
    auto *view = list(10000);
    const double cellStart = view->rowLayout(0).cells[0].left();
    // A drag sideways on the band of row 3.
    const QPoint from = centreOfCell(view, 3, 4);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), from - QPoint(150, 0));
    QTest::mouseMove(view->viewport(), from - QPoint(300, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from - QPoint(300, 0));
    // The offset is the full distance from press to release, so no part of it is lost to
    // recognising the drag.
    EXPECT_DOUBLE_EQ(view->scrollHost().offset(), 300);
    EXPECT_TRUE(build.clicks.empty()) << "a drag is no click";
    const auto [first, last] = view->visibleRows();
    for (int row = first; row <= last; ++row)
        EXPECT_DOUBLE_EQ(view->rowLayout(row).cells[0].left(), cellStart - 300) << row;
    EXPECT_EQ(view->horizontalBar()->value(), 300);

    // Rows that come into view later.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    EXPECT_DOUBLE_EQ(view->rowLayout(9999).cells[0].left(), cellStart - 300);

    // The wheel turned sideways on a band, and the scrollbar, move the same offset.
    QWheelEvent wheel(centreOfCell(view, 9999, 3), view->viewport()->mapToGlobal(centreOfCell(view, 9999, 3)),
                      {}, {120, 0}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    // One wheel notch, 120 in angle units, moves the offset by 60, and a positive one moves it
    // back: 300 − 60 = 240.
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_DOUBLE_EQ(view->scrollHost().offset(), 240);
    view->horizontalBar()->setValue(500);
    EXPECT_DOUBLE_EQ(view->rowLayout(9995).cells[0].left(), cellStart - 500);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(view->scrollHost().offset(), 545) << "an arrow key steps 9 u2";
}

// A frame builds and paints the rows in view only; the turns after it prepare the rows a page
// beyond each edge of the view that are not ready yet, and no row further away.
TEST_F(RowsListTest, AFrameBuildsTheRowsInViewAndTheTurnsAfterItAPageBeyondEachEdge)
{
    auto *view = list(10000);
    testing_support::spin(50ms);
    const auto rows = [](int from, int to) {
        std::set<int> all;
        for (int row = from; row <= to; ++row)
            all.insert(row);
        return all;
    };
    // Each frameThenTurns call sets these to the view after its move, and the checks below compute
    // their expected rows from them.
    int first = 0, last = -1, page = 0;
    // Moves the view and paints it, which builds its rows only; then runs the turns after the
    // frame and gives the rows they built.
    const auto frameThenTurns = [&](const std::function<void()> &move) {
        build.asked.clear();
        move();
        // Painted before the event loop gets a turn, so that asked holds only what the frame
        // itself built.
        paint(view);
        std::tie(first, last) = view->visibleRows();
        page = last - first + 1;
        // The first row is measured for the rows' height.
        EXPECT_TRUE(std::ranges::all_of(build.asked,
                                        [&](int row) { return row == 0 || (row >= first && row <= last); }));
        build.asked.clear();
        testing_support::spin(50ms);
        return build.asked;
    };

    EXPECT_EQ(frameThenTurns([] {}), std::set<int>()) << "the first frame's rows ahead are ready";
    // Stored first because the order in which a call's arguments are evaluated is not fixed, and
    // the expected range needs first and page as they are after the move.
    std::set<int> prepared = frameThenTurns([&] { QTest::keyClick(view, Qt::Key_End); });
    EXPECT_EQ(prepared, rows(first - page, first - 1))
        << "after a jump, a page above; none below the last row";
    // A step up: only the rows that come within a page above, up to the one a page above.
    const auto withinAPageAbove = [&](const std::set<int> &built) {
        return built.count(first - page) &&
               std::ranges::all_of(built, [&](int row) { return row >= first - page && row < first; });
    };
    prepared = frameThenTurns([&] { QTest::keyClick(view, Qt::Key_Up); });
    // The far edge, first − page, moves by one row for the step and by one more if the count of
    // rows in view grows, hence at most 2.
    EXPECT_TRUE(withinAPageAbove(prepared) && prepared.size() <= 2) << "a line up";
    prepared = frameThenTurns([&] { QTest::keyClick(view, Qt::Key_PageUp); });
    EXPECT_TRUE(withinAPageAbove(prepared)) << "a page up";
    prepared = frameThenTurns([&] { QTest::keyClick(view, Qt::Key_Home); });
    EXPECT_EQ(prepared, rows(last + 1, last + page));
}

TEST_F(RowsListTest, AnItemsNotificationRepaintsItsRowOnly)
{
    list(100);
    testing_support::spin(50ms); // the rows ahead prepared
    build.asked.clear();
    rigs[4]->notify();
    // Runs the repaint that the notification asked for; rebuilding another row would put its index
    // into asked as well.
    QApplication::processEvents();
    EXPECT_THAT(build.asked, testing::ElementsAre(4));
}

TEST_F(RowsListTest, TheCopyButtonShowsOnCellsWithAValueTextAndCopiesIt)
{
    auto *view = list(10);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    struct Case {
        int cell;
        bool button;
        QString copied;
    };
    // Cell 1 has to come first: its click goes through to the row and makes the count 1, which
    // must then stay 1 while the buttons of the other two take their clicks. Cell 3 of rig 2 holds
    // 2.3 and is copied without its units.
    for (const auto &c : {Case{1, false, "before"}, Case{3, true, "2.3"}, Case{0, true, ""}}) {
        const QRectF cell = view->rowLayout(2).cells[c.cell];
        QTest::mouseMove(view->viewport(), cell.center().toPoint());
        clock->advance(249ms);
        if (c.button) {
            EXPECT_DOUBLE_EQ(view->copyButtonOpacity(rigs[2]->address, c.cell), 0) << "waits 250 ms";
            // 249 + 51 = 300 ms after the pointer arrived is 50 ms into the 100 ms fade, so the
            // button is half opaque.
            clock->advance(51ms);
            EXPECT_NEAR(view->copyButtonOpacity(rigs[2]->address, c.cell), 0.5, 0.05) << "fades in 100 ms";
        }
        clock->advance(100ms);
        const QPoint button = view->copyButtonRect(cell).center().toPoint();
        QTest::mouseMove(view->viewport(), button);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button);
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied) << c.cell;
        EXPECT_EQ(build.clicks.size(), 1u) << "only the cell without a text passes the click to its row";
    }
    // Leaving fades the button out the same way.
    QTest::mouseMove(view->viewport(), view->rowLayout(5).cells[5].center().toPoint());
    // The last case hovered cell 0, so its button is the one that fades: after the same 250 ms
    // wait it is at half by 300 ms and gone by 400.
    clock->advance(300ms);
    EXPECT_NEAR(view->copyButtonOpacity(rigs[2]->address, 0), 0.5, 0.05);
    clock->advance(100ms);
    EXPECT_DOUBLE_EQ(view->copyButtonOpacity(rigs[2]->address, 0), 0);
}

TEST_F(RowsListTest, ReorderingKeepsRowStateWithItsKey)
{
    auto *view = list(10);
    QTest::mouseMove(view->viewport(), centreOfCell(view, 1, 3));
    clock->advance(400ms);
    const QString hovered = rigs[1]->address;
    ASSERT_DOUBLE_EQ(view->copyButtonOpacity(hovered, 3), 1);

    // Only the copied pointers are reversed. In rigs the hovered item is still rigs[1], now shown
    // at row 9 − 1 = 8, and rigs[8] has come to row 1 under the pointer.
    auto reversed = pointers(rigs);
    std::reverse(reversed.begin(), reversed.end());
    view->setItems(reversed);
    EXPECT_EQ(view->rowOfKey(hovered), 8);
    EXPECT_DOUBLE_EQ(view->copyButtonOpacity(hovered, 3), 1) << "the state moved with the row";
    EXPECT_DOUBLE_EQ(view->copyButtonOpacity(rigs[8]->address, 3), 0) << "not to the row now in its place";
    EXPECT_DOUBLE_EQ(view->rowLayout(8).cells[0].left(), view->rowLayout(1).cells[0].left());
}

TEST_F(RowsListTest, ClicksGoToTheCellsTapThenToTheRowAndThePointerHoversRows)
{
    auto *view = list(10);
    QTest::mouseMove(view->viewport(), centreOfCell(view, 3, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOfCell(view, 3, 2));
    EXPECT_EQ(build.taps, 1);
    EXPECT_TRUE(build.clicks.empty());
    // Cell 6 has no tap action, unlike cell 2, and no copy button has come up as the clock stands
    // still, so the click reaches the row with its modifiers.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOfCell(view, 3, 6));
    QTest::mouseMove(view->viewport(), view->rowLayout(4).header->center().toPoint());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->rowLayout(4).header->center().toPoint());
    using Click = std::pair<int, Qt::KeyboardModifiers>;
    EXPECT_THAT(build.clicks, testing::ElementsAre(Click{3, Qt::ControlModifier}, Click{4, Qt::NoModifier}));
    using Hover = std::pair<int, bool>;
    // The click on another cell of row 3 reports nothing new, and leaving row 3 is reported before
    // entering row 4.
    EXPECT_THAT(build.hovers, testing::ElementsAre(Hover{3, true}, Hover{3, false}, Hover{4, true}));

    // A second Ctrl+click within the double-click time comes as a double-click: a click still.
    const QPoint row6 = view->rowLayout(6).header->center().toPoint();
    QMouseEvent second(QEvent::MouseButtonDblClick, row6, view->viewport()->mapToGlobal(row6), Qt::LeftButton,
                       Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(view->viewport(), &second);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::ControlModifier, row6);
    EXPECT_THAT(build.clicks, testing::ElementsAre(Click{3, Qt::ControlModifier}, Click{4, Qt::NoModifier},
                                                   Click{6, Qt::ControlModifier}));

    // Rows that change between the press and the release take no click.
    const QPoint row5 = view->rowLayout(5).header->center().toPoint();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, row5);
    // The pressed item, rig 5, leaves the list before the release, so the release has nothing to
    // click and the count stays at 3.
    view->setItems({rigs[9].get()});
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, row5);
    EXPECT_EQ(build.clicks.size(), 3u);
}

TEST_F(RowsListTest, TheScrollbarStartsAfterTheHeaderColumnAndIsDraggableOnceItIsMeasured)
{
    auto *view = list(0);
    EXPECT_FALSE(view->rowExtent()) << "an empty list shows nothing and fails nothing";
    QTest::mouseMove(view->viewport(), {300, 300});
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(AppListItemScrollbar::inset(*theme, 0, 1280), 1280 / 30.0 + 20);

    // The list is still empty, so none of its rows points into the old rigs. The widths are set
    // before setItems because a header cell copies its rig's width when it is built.
    rigs = syntheticRigs(50);
    for (auto &rig : rigs)
        rig->headerWidth = 160;
    view->setItems(pointers(rigs));
    paint(view);
    EXPECT_FALSE(view->horizontalBar()->isEnabled()) << "no header width yet";
    settle(view);
    EXPECT_TRUE(view->horizontalBar()->isEnabled());
    EXPECT_TRUE(view->horizontalBar()->isVisible());
    // 160 + 42.7 + 20 is about 222.7, while widget geometry is in whole pixels, hence the
    // tolerance of 1.
    EXPECT_NEAR(view->horizontalBar()->geometry().left(), 160 + 1280 / 30.0 + 20, 1);
    EXPECT_EQ(view->horizontalBar()->maximum(), static_cast<int>(std::ceil(view->scrollHost().extent())));
}

TEST_F(RowsListTest, ARowThatFailsToBuildShowsTheErrorTitleInItsPlaceAndTheOthersShow)
{
    testing_support::ShellScope scope;
    LoggingService::initialize(scope.engine->settingsService);
    const auto failures = [] {
        const auto &events = LoggingService::instance()->memoryOutput()->events();
        return std::count_if(events.begin(), events.end(), [](const LogEvent &event) {
            return event.message.message == QStringLiteral("Widget error displayed:");
        });
    };
    // Set before list(), which paints at once: the header builder then throws for row 3 in the
    // very first build, with the log already in place.
    build.failing = {3};
    auto *view = list(10);
    paint(view);
    EXPECT_EQ(failures(), 1) << "once, however often the row is laid out and painted";
    EXPECT_TRUE(build.asked.count(9)) << "the rows after it are built";
    EXPECT_FALSE(view->rowLayout(3).header) << "the error row has no cells to click";
    EXPECT_TRUE(view->rowLayout(4).header);

    build.failing.clear();
    rigs[3]->notify();
    // The row has to build once without failing here; otherwise the next failure would only
    // continue the first one and not be logged.
    paint(view);
    build.failing = {3};
    rigs[3]->notify();
    paint(view);
    EXPECT_EQ(failures(), 2) << "a row that built again and fails again is logged again";
}
