// The device list screen over a real miners service on simulated devices (198.18.0.0/15) and,
// for the clone source, an emulated Kelvo device, driven by keys and clicks offscreen: the keys
// with their exact modifiers, the Escape cascade, the empty states, clicks on rows, cells and
// group headers, the compact title row, jumps to a group, scroll and hover through a result that
// changes nothing, row objects only for the rows in view, the header and panel kept with their menus open through live results, the
// search field taking the keys, and the progress bar's repaints during a large scan.

#include "../miners_list/miners_list_scope.h"
#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_extensions/enum_translations.h"
#include "app_extensions/miner_texts.h"
#include "app_infrastructure/localization/app_language.h"
#include "app_infrastructure/localization/translator.h"
#include "emulator_process.h"
#include "no_time_limit.h"
#include "popover_menu.h"
#include "qt_printers.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/miners_list_screen_args.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/value_group/app_value_group_painter.h"
#include "screens/common/widgets/app_header_info.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/control_panel_controller.h"
#include "screens/miners_list_screen/controllers/list_scroll_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "screens/miners_list_screen/widgets/miner_list.h"
#include "screens/miners_list_screen/widgets/miner_list_control_panel.h"
#include "screens/miners_list_screen/widgets/miner_list_group_totals.h"
#include "screens/miners_list_screen/widgets/miner_list_progress_bar.h"
#include "screens/miners_list_screen/widgets/miner_list_rows.h"
#include "screens/miners_list_screen/widgets/miner_list_screen_header.h"
#include "screens/miners_list_screen/widgets/miner_list_tooltip_card.h"
#include "screens/miners_list_screen/widgets/miner_list_view_header.h"
#include "screens/miners_list_screen/widgets/painted_text.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_service/miners_service.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::farmOf;
using testing_support::MinersListScope;
using testing_support::waitUntil;

namespace {

// Holds what the tests share. Members go in reverse order of declaration, so the scope, declared
// first, outlives the dialogs and the window. The screen is a plain pointer that stays null until
// open() has run, which is why the tests call open() before list(), view() or press().
class MinersListScreenTest : public testing::Test {
protected:
    explicit MinersListScreenTest(AppSettings settings = MinersListScope::listSettings())
        : scope(std::move(settings))
    { }
    ~MinersListScreenTest() override
    {
        // The window goes first, and with it the screen made under it, while the scripted dialogs
        // are still installed and the scope still stands. Left to the members' own destruction,
        // the window would go only after the dialogs had been taken away on the next line.
        window.reset();
        MinersListDialogs::install(nullptr);
    }

    // Shows the screen of a group at 1280 × 832 and waits until its scan has ended and, when
    // `rows` is given, that many rows show.
    void open(const Farm &farm, std::optional<int> rows)
    {
        // The dialogs are in place before the screen exists, so nothing it asks for while being
        // built can reach other dialogs. The fixture keeps its own reference too, and a test can
        // read afterwards what they recorded.
        MinersListDialogs::install(dialogs);
        window = std::make_unique<QWidget>();
        // Tests work out their expected sizes and colours from UiTheme::dark(1), so this theme and
        // scale must stay the same as theirs.
        new UiThemeProvider(window.get(), UiTheme::dark(1));
        window->resize(1280, 832);
        // The group travels inside a QVariant, the form in which the screen takes its arguments.
        // Nothing here lays the screen out in the window, so its size is set by hand below, and a
        // test that resizes the window has to resize the screen as well.
        screen = new MinersListScreen(
            QVariant::fromValue(MinersListScreenArgs{MinersListScope::groupOf(farm)}), window.get());
        screen->resize(window->size());
        window->show();
        // An ASSERT macro returns from the function it stands in, so open() has to return void.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        screen->activateWindow();
        // A scan of thousands of addresses takes its time on a busy machine.
        ASSERT_TRUE(waitUntil(
            [&] {
                // Both conditions must hold in the same pass. The count is compared for equality:
                // with 12 asked, 11 rows or 13 keep it waiting. Without a count the end of the
                // task is enough, which suits a group where nothing answers.
                return !list().minersService().currentTask() &&
                       (!rows || int(list().filteredOrdered().size()) == *rows);
            },
            testing_support::noTimeLimit));
        testing_support::spin(50ms);
        view()->setFocus();
    }

    MinerListController &list() { return *screen->listController(); }
    // Asked for on each use and not kept, since a change of view mode or type can put another view
    // in place of the one that was there.
    AppRowsListView *view() { return screen->list()->rows(); }
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // A press and its release, then a short run of the event loop, so that work queued by the
        // key is done before the caller checks the outcome.
        QTest::keyClick(view(), Qt::Key(key), modifiers);
        testing_support::spin(20ms);
    }
    // A press that the keyboard repeats while the key is held.
    void hold(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // The last argument marks the event as an auto-repeat, which QTest::keyClick does not do.
        // One call therefore stands for a single repeat of a held key, and moves a cascade on by
        // one step.
        QTest::simulateEvent(view(), true, key, modifiers, QString(), true);
        QTest::simulateEvent(view(), false, key, modifiers, QString(), true);
        testing_support::spin(20ms);
    }
    int selectedCount() { return int(list().selected().size()); }
    // The point is in the viewport's coordinates, for clicks and moves sent to the viewport. The
    // row has to be in view, or the point falls outside it.
    QPoint rowCentre(int row) { return view()->rowRect(row).center().toPoint(); }
    template <typename W>
    W *find(const QString &name)
    {
        // Gives null when there is no such widget, so a test can wait for one to appear. Empty
        // states and chips are made and dropped as the list changes, and are therefore looked up
        // again when needed.
        return window->findChild<W *>(name);
    }

    MinersListScope scope;
    std::shared_ptr<testing_support::ScriptedListDialogs> dialogs =
        std::make_shared<testing_support::ScriptedListDialogs>();
    std::unique_ptr<QWidget> window;
    MinersListScreen *screen = nullptr;
};

// The range includes both ends, .1 to .12, so a finished scan shows 12 rows. The tests count on
// that number, as in 12 selected by Ctrl+A or 11 left after a removal.
const Farm twelve = farmOf(QStringLiteral("twelve"), "198.18.20.1", "198.18.20.12");

// The screen with the statistics of its devices read every second, each read a result whose
// values differ from the last.
class LiveMinersListScreenTest : public MinersListScreenTest {
protected:
    LiveMinersListScreenTest() : MinersListScreenTest(refreshedEverySecond()) { }

    // Static because it runs to make the argument of the base constructor, before any part of this
    // object exists.
    static AppSettings refreshedEverySecond()
    {
        AppSettings settings = MinersListScope::listSettings();
        settings.minersService.statisticsRefreshTime = 1;
        return settings;
    }
    // Runs the loop until `count` more list results have come.
    bool resultsCome(int count)
    {
        int results = 0;
        // The listener writes to a local variable, so the subscription must end with this call. It
        // does, being a local declared after the counter and so destroyed before it.
        const Subscription counting =
            list().minersService().listModificationStream().listen([&](const auto &) { ++results; });
        results = 0; // the current result, handed to a first listener
        // At one read a second, two results take about two seconds. The limit of 20 leaves room
        // for a busy machine and still ends the wait if results stop coming; the caller then gets
        // false.
        return waitUntil([&] { return results >= count; }, 20s);
    }
    // A header figure's value to six decimals.
    QString preciseHeaderValue(const char *cell)
    {
        // The exact value is read from the figure's tooltip. A missing cell and a missing tooltip
        // both give an empty string, so a test that expects two readings to differ fails on them
        // instead of crashing.
        const auto *info = screen->header()->content()->findChild<AppHeaderInfo *>(QString::fromLatin1(cell));
        return info ? info->frame()->figure()->description().tooltip.value_or(QString()) : QString();
    }
};

// The menu button that a trigger opens.
UiMenuButton *menuOf(QWidget *trigger)
{
    // The search starts at the trigger itself and climbs through its parents, so both a menu
    // button and a widget inside one lead to the nearest button. A null trigger, or one outside
    // any menu button, gives null, and callers that use the result directly rely on there being
    // one.
    for (QWidget *widget = trigger; widget; widget = widget->parentWidget())
        if (auto *menu = qobject_cast<UiMenuButton *>(widget))
            return menu;
    return nullptr;
}

} // namespace

// Ctrl with a digit picks the view type, and Ctrl+Alt with a digit picks the mode within it. A key
// with one modifier too many must do nothing, so the presses that should fail stand next to ones
// that should work, which shows that the keys do arrive.
TEST_F(MinersListScreenTest, KeysFireOnlyWithTheirExactModifiers)
{
    open(twelve, 12);
    press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(selectedCount(), 0) << "Ctrl+Shift+A is not Ctrl+A";
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedCount(), 12);

    press(Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(list().viewMode().value(), MinerListViewModeEnum::custom);
    EXPECT_TRUE(view()->hasFocus()) << "the view made for the new mode keeps the keys";
    press(Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(list().viewType().value(), MinerListViewTypeEnum::overview);
    // Remembered before the two presses that must not act: one carries an extra Shift, the other
    // asks for a third mode that the overview does not have.
    const auto overviewMode = list().overviewMode().value();
    press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    press(Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(list().overviewMode().value(), overviewMode) << "the overview has two modes";
    // The overview keeps its mode apart from the other views' mode. Ctrl+Alt+3 chose custom before
    // the switch, and the presses made in the overview must leave that choice alone.
    EXPECT_EQ(list().viewMode().value(), MinerListViewModeEnum::custom);
    // The matching key that does work here, which shows that Ctrl+Alt with a digit is sent to the
    // overview's own mode and is not simply ignored in this view.
    press(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(list().overviewMode().value(), MinerListOverviewModeEnum::temperature);
    press(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(list().viewType().value(), MinerListViewTypeEnum::normal);

    // A held Escape fires again; a held Ctrl+A does not.
    const auto repeats = [&](QKeySequence keys) {
        for (QShortcut *shortcut : screen->findChildren<QShortcut *>())
            if (shortcut->key() == keys)
                return shortcut->autoRepeat();
        // An unbound key would give false, and a check that a key does not repeat would then pass
        // for a key that does not exist. The recorded failure prevents that.
        ADD_FAILURE() << keys.toString().toStdString() << " is not bound";
        return false;
    };
    EXPECT_TRUE(repeats(QKeySequence(Qt::Key_Escape)));
    EXPECT_TRUE(repeats(QKeySequence(Qt::Key_PageDown)));
    EXPECT_FALSE(repeats(QKeySequence(Qt::CTRL | Qt::Key_A)));
    EXPECT_FALSE(repeats(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1)));
}

// One Escape undoes one thing: first the open search, then the selection, then the clone source.
// Each step checks both what went and what had to stay, so an Escape that did two steps at once
// would fail.
TEST_F(MinersListScreenTest, EscapeClosesTheSearchThenDeselectsThenDropsTheCloneSource)
{
    // Beside the simulated devices an emulated Kelvo device, the family whose settings clone.
    testing_support::EmulatorProcess emulator;
    // The same address is given to the emulator as its first device and to the farm as a range of
    // one, so the scan finds this device beside the simulated ones. The emulator must be running
    // before open() starts that scan.
    const auto kelvo = DeviceIpAddress::fromAddress(QStringLiteral("127.62.0.1"));
    ASSERT_TRUE(
        emulator.start({QStringLiteral("--device"), QStringLiteral("kelvo:count=1:first=127.62.0.1")}))
        << emulator.errorOutput().toStdString();
    const auto unlock = UnlockSettings::defaults().copyWith(UnlockSettings::MinersUnlock{
        {FirmwareVendorEnum::kelvo, UnlockMethod(UnlockTypeEnum::password, QStringLiteral("flint"))}});
    // Twelve simulated addresses and the one emulated device make the 13 rows waited for. The
    // unlock settings go in with the farm, so they are already known when its first scan runs.
    open(Farm(QStringLiteral("mixed"), {twelve.ranges().front(), IpAddressRange(kelvo, kelvo)},
              {.unlockSettings = unlock}),
         13);
    // What the row menu's clone command does.
    const auto source = list().row(kelvo);
    ASSERT_TRUE(source);
    // The source is set on the controller directly, without opening the row menu. The test keeps
    // its shared pointer to the row, so that it can still be asked after the cascade whether it is
    // the source.
    list().cloningController().setMinerController(source);
    ASSERT_TRUE(waitUntil([&] { return screen->viewHeader()->cloneSourceBar() != nullptr; }));

    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedCount(), 12) << "the clone source takes no part in the selection";
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(list().controlPanelController().model().isSearchOpened);
    list().modifiersController().changeListModifiers({.search = QStringLiteral("198.18.20.1")});
    // Any narrowing will do. The addresses ending in .10, .11 and .12 also begin with the text
    // searched for, so the wait does not depend on whether a search matches whole addresses or
    // parts of them.
    ASSERT_TRUE(waitUntil([&] { return list().filteredOrdered().size() < 13; }));

    // The search field took the focus as it opened. The list gets it back, so that the Escape is
    // pressed where the cascade is being tested and not inside the field.
    view()->setFocus();
    press(Qt::Key_Escape);
    EXPECT_FALSE(list().controlPanelController().model().isSearchOpened);
    EXPECT_TRUE(waitUntil([&] { return list().filteredOrdered().size() == 13; })) << "the search is dropped";
    EXPECT_EQ(selectedCount(), 12) << "the first Escape keeps the selection";
    EXPECT_TRUE(source->isCloningSource());

    // A held Escape goes on down the cascade; a held Ctrl+A selects nothing.
    hold(Qt::Key_Escape);
    EXPECT_EQ(selectedCount(), 0);
    EXPECT_TRUE(source->isCloningSource()) << "the second Escape keeps the clone source";
    // The selection is empty at this point, so a repeat of Ctrl+A that did act would show at once
    // as 12 selected devices.
    hold(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedCount(), 0);
    hold(Qt::Key_Escape);
    EXPECT_FALSE(source->isCloningSource());
    EXPECT_EQ(list().cloningController().model(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return screen->viewHeader()->cloneSourceBar() == nullptr; }));
}

// A filter that no device matches empties the list without touching the devices themselves.
// Removing it from the empty state must bring back all 12 rows and take the empty state away.
TEST_F(MinersListScreenTest, EmptyStatesLeadBackToDevices)
{
    open(twelve, 12);
    // The last argument makes the filter an including one: it keeps only the devices of the models
    // listed. With a single model that no device has, no row is left.
    list().modifiersController().addFilter(
        MinerFilterString{MinerFieldEnum::model, {QStringLiteral("no such model")}, true});
    testing_support::spin(1000ms);
    ASSERT_TRUE(
        waitUntil([&] { return find<UiButton>(QStringLiteral("miners_list.remove_filters")) != nullptr; }));
    EXPECT_TRUE(list().filteredOrdered().empty());
    QTest::mouseClick(find<UiButton>(QStringLiteral("miners_list.remove_filters")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return list().filteredOrdered().size() == 12; }));
    EXPECT_TRUE(waitUntil([&] { return screen->emptyScreen() == nullptr; }));
}

// The screen goes from the offer to scan, to the loader, and back to the offer. Nothing answers on
// these addresses, so the second scan ends as the first did, with no rows.
TEST_F(MinersListScreenTest, AGroupWithoutDevicesOffersAScanThatShowsTheLoader)
{
    // Addresses on which nothing answers.
    open(farmOf(QStringLiteral("silent"), "127.61.0.1", "127.61.0.3"), std::nullopt);
    ASSERT_TRUE(
        waitUntil([&] { return find<UiButton>(QStringLiteral("miners_list.scan_again")) != nullptr; }));
    QTest::mouseClick(find<UiButton>(QStringLiteral("miners_list.scan_again")), Qt::LeftButton);
    // Checked straight after the click with no run of the event loop between, so the click itself
    // has to start the task. The cast tells a scan apart from other kinds of task kept under the
    // same base type.
    EXPECT_TRUE(std::dynamic_pointer_cast<DiscoverTask>(list().minersService().currentTask()) != nullptr);
    EXPECT_TRUE(waitUntil([&] {
        return screen->emptyScreen() &&
               screen->emptyScreen()->objectName() == QStringLiteral("miners_list.loader");
    }));
    EXPECT_TRUE(
        waitUntil([&] { return find<UiButton>(QStringLiteral("miners_list.scan_again")) != nullptr; }));
}

TEST_F(MinersListScreenTest, ClicksOpenTheDeviceSelectAndSelectGroups)
{
    open(twelve, 12);
    // The selected device belongs to the application and not to the screen, so a value left by an
    // earlier test could pass for this click's result. It is cleared first.
    RigdeckApp::selectedDevice().add(nullptr);
    const auto first = list().row(list().filteredOrdered()[0]);
    // A plain click on the row's frame (left of its header) shows the device.
    const QRectF row = view()->rowRect(0);
    // Three pixels in from the row's left edge lies on its frame, clear of the header, whose model
    // and address have click actions of their own.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                      QPoint(int(row.left() + 3), int(row.center().y())));
    EXPECT_EQ(RigdeckApp::selectedDevice().value(), first);
    EXPECT_EQ(selectedCount(), 0);

    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(1));
    // Ctrl on row 1 sets the start of the range and Shift on row 3 extends it, so rows 1, 2 and 3
    // are selected, which gives the count of 3.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(3));
    EXPECT_EQ(selectedCount(), 3) << "Ctrl selects, Shift extends as a range";

    // A group header selects its group by its first row, then deselects it.
    list().changeAllMinersSelectionStates(false);
    list().modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    // The grouping arrives with a later list result. Until then there is no header to click, and
    // groupHeaderRect() gives nothing.
    ASSERT_TRUE(waitUntil([&] { return view()->groupHeaderRect(0).has_value(); }));
    const QPoint header = view()->groupHeaderRect(0)->center().toPoint();
    // Read from the list and not written as a number, so the test does not depend on how the
    // simulated models are spread over the addresses.
    const int groupSize = int(list().minerGroups()[0].ips.size());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, header);
    EXPECT_EQ(selectedCount(), groupSize);
    // The same point is clicked again, so the second click meets a group that is wholly selected
    // and must clear it.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, header);
    EXPECT_EQ(selectedCount(), 0);
}

TEST_F(MinersListScreenTest, UnlockIsOfferedWhileASelectedDeviceIsLocked)
{
    open(twelve, 12);
    // The button is found by its translated text, whichever language is current. The search covers
    // all texts under the panel, so it tells whether the action has been made, not whether it is
    // visible.
    const auto unlockShown = [&] {
        for (const UiText *text : screen->controlPanel()->findChildren<UiText *>())
            if (text->text() == i18n::tr(QStringLiteral("miners_list.action_control.unlock")))
                return true;
        return false;
    };
    const auto records = list().filteredOrdered();
    // Each record is set to unlocked first, so that the state the scan left does not decide the
    // outcome. Only the changes made below can then bring the action out.
    for (const auto &record : records)
        record->unlocked = true;
    list().row(records[1])->setSelected(true);
    list().row(records[2])->setSelected(true);
    ASSERT_TRUE(waitUntil([&] {
        return screen->controlPanel()->findChild<QWidget *>(QStringLiteral("miner_list_actions")) != nullptr;
    }));
    testing_support::spin(20ms);
    EXPECT_FALSE(unlockShown());
    // The devices' records change in place as a task's result is applied to them.
    const auto apply = [&](int index, bool unlocked) {
        records[size_t(index)]->unlocked = unlocked;
        // The field is written before the change is announced, so whoever reacts to the
        // announcement reads the new value.
        records[size_t(index)]->resultApplied();
    };
    apply(2, false);
    EXPECT_TRUE(waitUntil(unlockShown)) << "a selected device locked";
    // Records 1 and 2 are selected. Locking 2 brought the action out. Locking 5 and unlocking 2
    // leaves 5 as the only locked one, and since it is not selected, the action has to go. Locking
    // 5 first keeps some device locked throughout.
    apply(5, false);
    apply(2, true);
    EXPECT_TRUE(waitUntil([&] { return !unlockShown(); })) << "only unselected devices are locked";
}

// Each case gives a spot on a row, the column it should sort by, and what the same click does
// without Alt. The spots are worked out from the row's layout, so they follow the theme's sizes.
TEST_F(MinersListScreenTest, AltClicksOnCellsModelAndAddressToggleTheSorting)
{
    open(twelve, 12);
    const double u2 = UiTheme::dark(1)->size().u2();
    using Type = MinerListViewTypeEnum;
    // What a click without Alt does at the same spot: show the device in the side panel, toggle
    // the row's selection, or open the device's page.
    enum Plain { opensPanel, togglesSelection, opensDashboard };
    struct Case {
        const char *name;
        Type type;
        // Where on a row's layout, and the column it sorts by (none: that of value cell `cell`).
        std::function<QPointF(const AppRowLayout &)> at;
        std::optional<MinerFieldEnum> field;
        int cell;
        Plain plain;
    };
    // The model stands on the header's first line, the address on its second; the compact
    // header holds only the model, its address being the first value cell.
    const Case cases[] = {
        {"normal value cell", Type::normal, [](const AppRowLayout &row) { return row.cells[0].center(); },
         std::nullopt, 0, opensPanel},
        {"normal model", Type::normal,
         [u2](const AppRowLayout &row) {
             // The model and the address are 1.75 units above and below the header's centre line.
             // The horizontal offset is the same for both and takes the point past what stands at
             // the header's left edge, onto the text.
             return QPointF(row.header->left() + 8 * u2 + 4, row.header->center().y() - 1.75 * u2);
         },
         MinerFieldEnum::model, 0, opensDashboard},
        {"normal address", Type::normal,
         [u2](const AppRowLayout &row) {
             return QPointF(row.header->left() + 8 * u2 + 4, row.header->center().y() + 1.75 * u2);
         },
         MinerFieldEnum::ip, 0, togglesSelection},
        {"compact address cell", Type::compact, [](const AppRowLayout &row) { return row.cells[0].center(); },
         MinerFieldEnum::ip, 0, opensPanel},
        {"compact value cell", Type::compact, [](const AppRowLayout &row) { return row.cells[1].center(); },
         std::nullopt, 1, opensPanel},
        {"compact model", Type::compact,
         [u2](const AppRowLayout &row) {
             return QPointF(row.header->left() + 8 * u2 + 4, row.header->center().y());
         },
         MinerFieldEnum::model, 0, opensDashboard},
    };
    const auto sortedBy = [&](MinerFieldEnum field, OrderingDirectionEnum direction) {
        const auto &ordering = list().ordering();
        // Exactly one column must be in the ordering. A click that added its column to an earlier
        // sort, in place of replacing it, would fail here.
        return ordering.size() == 1 && ordering.begin()->first == field &&
               ordering.begin()->second == direction;
    };
    for (const Case &c : cases) {
        // Each case starts unsorted, because the first Alt click is expected to give ascending
        // order. A sort left by the case before could turn it into descending.
        list().modifiersController().clearModifiers();
        list().setViewType(c.type);
        ASSERT_TRUE(waitUntil([&] {
            // The three conditions settle at different times. The click point comes from the row's
            // layout, so the new view must be in place and its rows measured before that layout is
            // asked for.
            return list().ordering().empty() && screen->list()->viewType() == c.type &&
                   view()->rowExtent().has_value();
        })) << c.name;
        // For value cells the expected column is looked up among those the view shows now. In the
        // compact view cell 0 is the address, so its value cell case uses cell 1.
        const MinerFieldEnum field = c.field.value_or(miner_list_rows::rowFields(list(), c.type)[c.cell]);
        // The point is computed once for all the clicks. Sorting changes which device stands in
        // row 5, but not where row 5 is.
        const QPoint at = c.at(view()->rowLayout(5)).toPoint();
        // An unsorted column sorts ascending, then descending, then ascending again.
        for (const auto direction :
             {OrderingDirectionEnum::asc, OrderingDirectionEnum::desc, OrderingDirectionEnum::asc}) {
            // Three clicks go ascending, descending and ascending, so the third shows that the
            // cycle has no unsorted step. It also leaves the order ascending, which the plain
            // click below must not change.
            QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::AltModifier, at);
            EXPECT_TRUE(waitUntil([&] { return sortedBy(field, direction); }))
                << c.name << " " << int(direction);
        }
        // Without Alt the same click sorts nothing.
        if (c.plain == opensDashboard)
            continue; // it opens the device's page in the browser
        RigdeckApp::selectedDevice().add(nullptr);
        list().changeAllMinersSelectionStates(false);
        // Taken only after the sorting, since another device may now stand in row 5.
        const auto row = list().row(list().filteredOrdered()[5]);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at);
        testing_support::spin(50ms);
        EXPECT_TRUE(sortedBy(field, OrderingDirectionEnum::asc)) << c.name;
        // The comparison checks both ways: the panel must show this device for the spots that open
        // it, and must not for the others. The selection on the next line is checked in the same
        // manner.
        EXPECT_EQ(RigdeckApp::selectedDevice().value() == row, c.plain == opensPanel) << c.name;
        EXPECT_EQ(row->selected(), c.plain == togglesSelection) << c.name;
    }
}

// The content is read directly after each change of mode, with no wait between, so the model has
// to answer for the new mode at once and not after a later result.
TEST_F(MinersListScreenTest, AViewModeShowsItsOwnColumnsAtOnce)
{
    open(twelve, 12);
    list().setViewType(MinerListViewTypeEnum::normal);
    const UiThemePtr theme = UiTheme::dark(1);
    for (const auto mode :
         {MinerListViewModeEnum::pools, MinerListViewModeEnum::metric, MinerListViewModeEnum::custom}) {
        list().setViewMode(mode);
        std::vector<MinerFieldEnum> fields;
        // The wanted columns come from the saved configuration, in its order and without the
        // hidden ones. A wrong order or a hidden column that shows would then appear as a label
        // mismatch.
        for (const ColumnConfigurationItem &item :
             UiDialogConstants::currentOrDefaults().columnsConfiguration().viewConfiguration().getColumns(
                 mode))
            if (item.isVisible)
                fields.push_back(item.column);
        const auto shown = *view()->model()->content(0, *theme).values;
        const auto wanted =
            miner_list_rows::normalDescriptions(*theme, list().row(list().filteredOrdered()[0]), fields);
        // The sizes must agree before the loop, which indexes both lists with the same number.
        ASSERT_EQ(shown.size(), wanted.size()) << int(mode);
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].label, wanted[i].label) << int(mode) << " cell " << i;
    }
}

TEST_F(MinersListScreenTest, AColumnTickedOrUntickedShowsAtOnceInTheViewShown)
{
    open(twelve, 12);
    // A reference to the configuration in use, not a copy, so a change made here is one the shown
    // view has to follow. The loop unticks what it ticked, so each view type starts from the same
    // columns.
    DeviceColumnsConfiguration &columns =
        UiDialogConstants::currentOrDefaults().columnsConfiguration().viewConfiguration();
    const auto mode = list().viewMode().value();
    // Takes the first column that the current mode hides, since only a hidden column can be ticked
    // and add a cell. If there were none, the next check would stop the test.
    const auto hidden = [&] {
        for (const ColumnConfigurationItem &item : columns.getColumns(mode))
            if (!item.isVisible)
                return std::optional(item.column);
        return std::optional<MinerFieldEnum>();
    }();
    ASSERT_TRUE(hidden) << "the mode shows every column";
    const UiThemePtr theme = UiTheme::dark(1);
    // The count is taken from the model's content for row 0 each time it is called, through
    // view(), so it also holds after the view type has changed.
    const auto cells = [&] { return view()->model()->content(0, *theme).values->size(); };
    for (const auto type : {MinerListViewTypeEnum::normal, MinerListViewTypeEnum::compact}) {
        list().setViewType(type);
        const std::size_t before = cells();
        columns.setFieldVisibility(*hidden, true);
        EXPECT_EQ(cells(), before + 1) << int(type) << " ticked";
        columns.setFieldVisibility(*hidden, false);
        EXPECT_EQ(cells(), before) << int(type) << " unticked";
    }
}

// The titles stand above the columns only if their cells start where the row's cells start. That
// has to hold once the widths have settled, and again as soon as the rows are scrolled sideways.
TEST_F(MinersListScreenTest, TheCompactTitleRowFollowsTheFirstRowAndItsColumns)
{
    open(twelve, 12);
    list().setViewType(MinerListViewTypeEnum::compact);
    ASSERT_TRUE(waitUntil([&] { return view()->titleLayout().has_value(); }));
    const auto aligned = [&] {
        const auto title = *view()->titleLayout();
        const AppRowLayout row = view()->rowLayout(0);
        // A different number of cells fails at once, and it also keeps the loop below within both
        // lists. Half a pixel of difference between left edges is allowed for rounding.
        if (title.cells.size() != row.cells.size())
            return false;
        for (size_t i = 0; i < row.cells.size(); ++i)
            if (std::abs(title.cells[i].left() - row.cells[i].left()) > 0.5)
                return false;
        return true;
    };
    // The header and footer widths are settled a frame after the rows are measured.
    EXPECT_TRUE(waitUntil(aligned));
    view()->scrollHost().jumpTo(120);
    // No wait here: the titles have to move in the same step as the rows, or they would be drawn
    // out of line for a while.
    EXPECT_TRUE(aligned()) << "the titles scroll sideways with the rows";
    // A click on a column title sorts by it.
    const auto title = *view()->titleLayout();
    // The layout was asked for again after the sideways scroll, because the cells had moved. Cell
    // 1 is the first column after the address.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, title.cells[1].center().toPoint());
    EXPECT_TRUE(waitUntil([&] { return !list().ordering().empty(); }));
}

// The widths given to the columns must hold their longest texts, so each field is measured in
// three languages at two scales. The device's own values do not matter here, only the labels and
// the column titles.
TEST_F(MinersListScreenTest, EveryColumnsLabelFitsInEachLanguageAndScale)
{
    open(twelve, 12);
    std::vector<MinerFieldEnum> fields;
    // The fields are taken from the enum's own table, so a field added there is measured without a
    // change to this test.
    for (const auto &[field, name] : EnumNames<MinerFieldEnum>::table)
        fields.push_back(field);
    const auto row = list().row(list().filteredOrdered()[0]);
    for (const char *language : {"en", "ru", "zh"}) {
        // Measured anew after each switch, as the rows are made again.
        app_language::choose(QString::fromLatin1(language), app_language::Remember::no);
        for (const UiThemePtr &theme : {UiTheme::dark(1.0), UiTheme::dark(1.2)}) {
            SCOPED_TRACE(std::string(language) + " at " + std::to_string(theme->size().scale()));
            const double u2 = theme->size().u2();
            // The metrics use the font of the small value group's description style at the theme's
            // scale, so the text is measured at the scale at which the cell is laid out.
            const QFontMetricsF labels(
                getDescriptionStyle(AppValueGroupSizeEnum::small, *theme).font(theme->size().scale()));
            const QFont titleFont = painted_text::font(*theme, theme->textStyles().bold12());
            const auto normal = miner_list_rows::normalDescriptions(*theme, row, fields);
            const auto titles = miner_list_rows::compactTitles(*theme, list(), fields);
            for (size_t i = 0; i < fields.size(); ++i) {
                SCOPED_TRACE(enumName(fields[i]));
                const AppListItemDescription &cell = normal[i];
                // The cell is laid out at exactly its fixed width, as a column would give it. The
                // layout's label rectangle then shows the room that is really left for the text.
                const QRectF place(0, 0, *cell.fixedWidth, 40);
                // A pool with an address shows no label.
                if (const auto label = AppValueGroupPainter::layout(*theme, cell, {}, place).label) {
                    // The half pixel allows for rounding: a label that needs 60 pixels passes with
                    // 59.6 of room and fails with 59.4.
                    EXPECT_GE(label->width() + 0.5, labels.horizontalAdvance(*cell.label))
                        << cell.label->toStdString();
                }
                const QRectF title = AppValueGroupPainter::layout(*theme, titles[i], {}, place).value;
                // A title needs four units of width besides its text, so these are taken off
                // before comparing. The title is laid out as the group's value, which is why the
                // value's rectangle is the one measured.
                EXPECT_GE(title.width() - 4 * u2 + 0.5,
                          painted_text::width(titleFont, minerFieldColumnName(fields[i])));
            }
        }
    }
    // The language belongs to the whole application. Later tests compare English texts, such as
    // the progress bar's, so English is put back.
    app_language::choose(QStringLiteral("en"), app_language::Remember::no);
}

// Emulated Antminers: two Z11, whose statistics give no power, and an S9 that reports its
// chains' consumption. An unknown power adds nothing and is never 0 W: the header sums the one
// power it knows and says so, the Z11 group (in its header and the jump menu) reads "--".
TEST_F(MinersListScreenTest, UnknownPowerCountsAsNoneAndASumSaysHowManyDevicesItCounts)
{
    testing_support::EmulatorProcess emulator;
    // The first description makes two devices from .1 and the second makes one at .3, so the
    // farm's range of three addresses finds exactly these.
    ASSERT_TRUE(emulator.start(
        {QStringLiteral("--device"), QStringLiteral("bitmain:count=2:model=Antminer Z11:first=127.63.0.1"),
         QStringLiteral("--device"), QStringLiteral("bitmain:model=Antminer S9:first=127.63.0.3")}))
        << emulator.errorOutput().toStdString();
    open(farmOf(QStringLiteral("antminers"), "127.63.0.1", "127.63.0.3"), 3);
    const auto power = [&] {
        const auto *cell = screen->header()->content()->findChild<AppHeaderInfo *>(
            QStringLiteral("miners_list.header.power"));
        return cell ? cell->frame()->figure()->description().value.value_or(QString()) : QString();
    };
    // Two of the three powers are unknown, so the sum is the third device's alone, and the text
    // says that 1 of 3 was counted.
    EXPECT_TRUE(waitUntil([&] { return power() == QStringLiteral("1.49 kW (1 of 3)"); }, 10s))
        << power().toStdString();

    list().modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    ASSERT_TRUE(waitUntil([&] { return list().minerGroups().size() == 2; }));
    QStringList totals;
    // The groups are in ascending order of model, so the S9's comes before the Z11's and its known
    // power stands first in the expected list.
    for (const MinersGroup &group : list().minerGroups())
        totals << MinerListGroupTotals(group.summary).powerText();
    EXPECT_EQ(totals, QStringList({QStringLiteral("1.49 kW"), QStringLiteral("-- W")}));
}

// The panel shows the view controls while nothing is selected and the actions while devices
// are: Tab from the list reaches the controls shown, never those of the tab out of view.
TEST_F(MinersListScreenTest, TabFromTheListReachesOnlyThePanelsTabInView)
{
    open(twelve, 12);
    const auto stopsAfterTheList = [&] {
        QStringList tabs;
        // Qt's focus chain is a ring, so following it from the view comes back to the view, and
        // the loop ends after seeing each widget in the window once.
        for (QWidget *w = view()->nextInFocusChain(); w != view(); w = w->nextInFocusChain()) {
            // Tab stops only on visible, enabled widgets that accept Tab focus. The same tests are
            // applied here, so that a widget which is in the chain but cannot be reached does not
            // count.
            if (!screen->controlPanel()->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() ||
                !(w->focusPolicy() & Qt::TabFocus))
                continue;
            // Each stop is put down to the tab that holds it, and a tab is named once however many
            // stops it has. One name in the result therefore means that no stop belongs to the
            // other tab.
            for (const char *tab : {"miner_list_actions", "miner_list_view"})
                if (QWidget *holder = screen->controlPanel()->findChild<QWidget *>(QString::fromLatin1(tab));
                    holder && holder->isAncestorOf(w) && !tabs.contains(QString::fromLatin1(tab)))
                    tabs << QString::fromLatin1(tab);
        }
        return tabs;
    };
    ASSERT_TRUE(waitUntil([&] { return !stopsAfterTheList().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] {
        return stopsAfterTheList() == QStringList{QStringLiteral("miner_list_view")};
    })) << stopsAfterTheList().join(QLatin1Char(' ')).toStdString();
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] {
        return stopsAfterTheList() == QStringList{QStringLiteral("miner_list_actions")};
    })) << stopsAfterTheList().join(QLatin1Char(' ')).toStdString();
}

// The last group is the hardest to bring to the top, as there may be too few rows after it to fill
// the view.
TEST_F(MinersListScreenTest, AJumpPutsTheGroupsHeaderOnTop)
{
    open(farmOf(QStringLiteral("many"), "198.18.30.1", "198.18.30.200"), 200);
    list().modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    ASSERT_TRUE(waitUntil([&] { return list().minerGroups().size() > 1 && view()->groupHeaderRect(0); }));
    const auto groups = list().minerGroups();
    const int last = int(groups.size()) - 1;
    // The modifiers bar that the grouping brought settles the list's height first.
    ASSERT_TRUE(waitUntil([&] { return screen->viewHeader()->expansion() == 1; }));
    // The jump must start from a height that has stopped changing. If the viewport changed size
    // afterwards, the place that was right for the jump would no longer be.
    testing_support::settled([&] { return view()->viewport()->height(); });
    screen->list()->jumpToGroup(groups[last]);
    const auto onTop = [&] {
        const auto rect = view()->groupHeaderRect(last);
        const QScrollBar *bar = view()->verticalScrollBar();
        // Right under the compact view's title row, if there is one.
        const auto title = view()->titleLayout();
        const double top = title ? title->row.bottom() : 0;
        // A last group of a few rows cannot reach the top, because the scrolling ends first. The
        // bar standing at its maximum is then as far as the jump can go, and counts as arrived.
        return rect && (std::abs(rect->top() - top) <= 1 || bar->value() == bar->maximum());
    };
    EXPECT_TRUE(waitUntil(onTop, 2s));
}

// The same result is delivered twice, once with the pointer on a group header and once on a row.
// After each one the scroll offset must be the same number, and the bars the same objects as
// before.
TEST_F(MinersListScreenTest, AResultThatChangesNothingKeepsTheScrollAndTheHover)
{
    open(farmOf(QStringLiteral("sixty"), "198.18.32.1", "198.18.32.60"), 60);
    list().modifiersController().addGrouping(MinerFieldEnum::model, OrderingDirectionEnum::asc);
    ASSERT_TRUE(waitUntil([&] { return list().minerGroups().size() > 1 && view()->groupHeaderRect(0); }));
    // The modifiers bar that the grouping brought settles the list's height first.
    ASSERT_TRUE(waitUntil([&] { return screen->viewHeader()->expansion() == 1; }));
    testing_support::settled([&] { return view()->viewport()->height(); });
    // Scrolled mid-list, a group's header near the middle of the view.
    QScrollBar *bar = view()->verticalScrollBar();
    std::optional<int> headerAt;
    for (int group = 1; group < int(list().minerGroups().size()); ++group) {
        // The offset that would put this group's header halfway down the view. The loop keeps the
        // one nearest to the middle of the scroll range, so there is room to scroll on both sides.
        const int at = *view()->groupHeaderOffset(group) - view()->viewport()->height() / 2;
        if (!headerAt || std::abs(at - bar->maximum() / 2) < std::abs(*headerAt - bar->maximum() / 2))
            headerAt = at;
    }
    // Held to the middle half of the range: with a maximum of 1000, the value stays between 250
    // and 750.
    bar->setValue(std::clamp(*headerAt, bar->maximum() / 4, bar->maximum() * 3 / 4));
    // Scrolling down folds the modifiers bar away, and the list grows.
    ASSERT_TRUE(waitUntil([&] { return screen->viewHeader()->expansion() == 0; }));
    testing_support::settled([&] { return view()->viewport()->height(); });
    const int scrolled = bar->value();
    const int height = view()->viewport()->height();
    // At either end a jump to that end would change nothing and go unnoticed, so the position must
    // lie strictly between them.
    ASSERT_TRUE(scrolled > 0 && scrolled < bar->maximum());
    // The service lists the same devices again, as a refresh that found nothing new does.
    const auto sameResultShown = [&] {
        int changes = 0;
        const auto connection = QObject::connect(&list(), &AppChangeNotifier::changed, [&] { ++changes; });
        // Setting the service's own modifiers again makes it produce a result with nothing changed
        // in it. The wait shows that the result did reach the list, without which the checks after
        // it would prove nothing.
        list().minersService().setModifiers(list().minersService().modifiers());
        const bool shown = waitUntil([&] { return changes > 0; });
        // The connected function counts in a local variable, so it is disconnected before the
        // function returns.
        QObject::disconnect(connection);
        testing_support::spin(50ms);
        return shown;
    };

    // A hovered group header shows its group's checkbox in place of the field's icon.
    std::optional<QRectF> header;
    // Looks for the first header wholly inside the view, so that the pointer can be placed on it
    // and its picture is not cut off.
    for (int group = 1; group < int(list().minerGroups().size()) && !header; ++group)
        if (const auto rect = view()->groupHeaderRect(group);
            rect && rect->top() > 0 && rect->bottom() < height)
            header = rect;
    ASSERT_TRUE(header);
    const double u2 = UiTheme::dark(1)->size().u2();
    // A square of seven units, two in from the header's left edge; 3.5 is half its side, which
    // centres it on the header's middle line. Only this part is compared, so repaints elsewhere
    // cannot change the result.
    const QRect checkbox =
        QRectF(header->left() + 2 * u2, header->center().y() - 3.5 * u2, 7 * u2, 7 * u2).toAlignedRect();
    const auto grab = [&] { return view()->viewport()->grab(checkbox).toImage(); };
    const QImage unhovered = grab();
    QTest::mouseMove(view()->viewport(), header->center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return grab() != unhovered; }));
    // The picture differs from the unhovered one as soon as the change begins. It is kept only
    // once it has stopped changing, since it has to match exactly later.
    const QImage hovered = testing_support::settled(grab);
    // Nor are the modifiers bar and the control panel built again, and the list keeps its height.
    const QPointer<QWidget> modifiersBar = screen->viewHeader()->modifiersBar();
    const QPointer<QWidget> actions =
        screen->controlPanel()->findChild<QWidget *>(QStringLiteral("miner_list_actions"));
    ASSERT_TRUE(modifiersBar && actions);
    ASSERT_TRUE(sameResultShown());
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_TRUE(grab() == hovered) << "the header keeps its hover";

    const auto [first, last] = view()->visibleRows();
    const int middle = (first + last) / 2;
    const auto row = list().row(list().filteredOrdered()[middle]);
    QTest::mouseMove(view()->viewport(), rowCentre(middle));
    ASSERT_TRUE(row->hovered());
    ASSERT_TRUE(sameResultShown());
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(list().scrollController().offset(), scrolled);
    // The row is also looked up by its address, so the test notices if the device has moved to
    // another place in the list while the scroll offset stayed the same.
    EXPECT_EQ(view()->rowOfKey(row->miner()->ip().toString()), middle);
    EXPECT_TRUE(row->hovered()) << "the row keeps its hover";
    EXPECT_EQ(screen->viewHeader()->modifiersBar(), modifiersBar.data());
    EXPECT_EQ(screen->controlPanel()->findChild<QWidget *>(QStringLiteral("miner_list_actions")),
              actions.data());
    EXPECT_EQ(view()->viewport()->height(), height);
}

// Shared pointers keep a row alive, so a view that still held one for a device that has gone would
// keep it for no use. Weak pointers watch for that: they expire only when the last holder has let
// go.
TEST_F(MinersListScreenTest, TheViewsLetGoOfRowsThatLeave)
{
    open(twelve, 12);
    list().setViewType(MinerListViewTypeEnum::overview);
    ASSERT_TRUE(waitUntil([&] { return screen->list()->viewType() == MinerListViewTypeEnum::overview; }));
    testing_support::spin(50ms);
    // The pointer on a tile brings up the tooltip card, which is the holder that the first part of
    // the test is about.
    QTest::mouseMove(view()->viewport(), rowCentre(0));
    ASSERT_TRUE(waitUntil([&] { return screen->list()->tooltipCard()->isVisible(); }));
    // The device under the card goes: the card goes with it, and nothing holds its row (a tile
    // holds none; the test lets go of its own).
    std::weak_ptr<MinerController> first;
    {
        const auto row = list().row(list().filteredOrdered()[0]);
        first = row;
        list().minersService().removeMiner(row->miner());
    }
    ASSERT_TRUE(waitUntil([&] { return list().filteredOrdered().size() == 11; }));
    EXPECT_TRUE(waitUntil([&] { return !screen->list()->tooltipCard()->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return first.expired(); }));

    // In the compact view the title row and the hover follow the first row; when every row
    // goes, they go too.
    list().setViewType(MinerListViewTypeEnum::compact);
    ASSERT_TRUE(waitUntil([&] { return view()->titleLayout().has_value(); }));
    QTest::mouseMove(view()->viewport(), rowCentre(0));
    // The compact view holds the rows in view, so this row lives on after the statement, and the
    // lock() on the next line has something to give. In the overview above, the test had to hold
    // the row itself.
    first = list().row(list().filteredOrdered()[0]);
    list().minersService().removeMiner(first.lock()->miner());
    // Removing the first device is not enough, as the next row would take its place. The filter
    // empties the rest, so there is no first row left for the title row to follow.
    list().modifiersController().addFilter(
        MinerFilterString{MinerFieldEnum::model, {QStringLiteral("no such model")}, true});
    ASSERT_TRUE(waitUntil([&] { return list().filteredOrdered().empty(); }));
    EXPECT_EQ(view()->model()->rowCount(), 0);
    EXPECT_FALSE(view()->titleLayout().has_value());
    EXPECT_TRUE(waitUntil([&] { return first.expired(); }));
}

// Two modes at three sizes make six pictures of 12 tiles. Each tile is compared with the look
// worked out for its device from the same style.
TEST_F(MinersListScreenTest, OverviewTilesShowTheirDevicesLookInEveryModeAndSize)
{
    const UiThemePtr theme = UiTheme::dark(1);
    open(twelve, 12);
    list().setViewType(MinerListViewTypeEnum::overview);
    ASSERT_TRUE(waitUntil([&] { return screen->list()->viewType() == MinerListViewTypeEnum::overview; }));
    using Mode = MinerListOverviewModeEnum;
    using Size = MinerListOverviewSizeEnum;
    for (const Mode mode : {Mode::hashrate, Mode::temperature})
        for (const Size size : {Size::small, Size::medium, Size::large}) {
            list().setOverviewMode(mode);
            list().setOverviewSize(size);
            testing_support::spin(50ms);
            // Pixels are read at the positions that the view gives for its tiles, which agree with
            // the picture only at a device pixel ratio of 1.
            const QImage shown = view()->viewport()->grab().toImage();
            for (int tile = 0; tile < 12; ++tile) {
                const Miner &miner = *list().filteredOrdered()[std::size_t(tile)];
                const auto look =
                    miner_list_rows::tileLook(*miner_list_rows::overviewTileStyle(*theme, mode, size), miner,
                                              list().isSelected(miner.ip()), false);
                const QRectF rect = view()->rowRect(tile);
                EXPECT_NEAR(rect.width(), overviewCellSize(size, *theme), 1);
                // Above the label, inside the border.
                const QPoint above(int(rect.center().x()), int(std::round(rect.top())) + 2);
                EXPECT_EQ(shown.pixelColor(above), look.background) << tile;
                // The label's pixels stand out from the background across the middle line.
                bool labelled = false;
                // One line of pixels through the tile's middle is enough to meet the label. The
                // scan keeps two pixels away from each side, so that a border is not taken for
                // text.
                for (int x = int(std::ceil(rect.left())) + 2; x < int(rect.right()) - 2; ++x)
                    labelled |= shown.pixelColor(x, int(rect.center().y())) != look.background;
                EXPECT_TRUE(labelled) << tile << " " << look.label.toStdString();
            }
        }
}

// The overview's tiles hold no row object (thousands show at once), yet an update of a record in
// view repaints its tile, and so does selecting it elsewhere (the side drawer's checkbox, with
// the pointer away from the list), at once.
TEST_F(MinersListScreenTest, OverviewTilesHoldNoRowsYetShowUpdatesAndTheSelectionAtOnce)
{
    open(twelve, 12);
    list().setViewType(MinerListViewTypeEnum::overview);
    ASSERT_TRUE(waitUntil([&] { return screen->list()->viewType() == MinerListViewTypeEnum::overview; }));
    testing_support::spin(50ms);
    // A tile draws from the record itself, so no row object may exist here, even with 12 tiles in
    // view.
    EXPECT_EQ(list().liveRowCount(), 0);

    std::vector<int> repainted;
    const auto connection =
        QObject::connect(view()->model(), &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex &from) { repainted.push_back(from.row()); });
    // Announces an update on the record, as a read of the device would. The connection is cut
    // right after and the event loop does not run between, so the repaint has to be asked for
    // directly.
    list().filteredOrdered()[3]->lastUpdate().add(QDateTime::currentDateTimeUtc());
    QObject::disconnect(connection);
    EXPECT_EQ(repainted, std::vector<int>{3});

    struct Paints : QObject {
        QRegion painted;
        // Adds up the regions painted and returns false, so that the view still gets the event and
        // paints as usual.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } paints;
    const QRect tile = view()->rowRect(5).toAlignedRect();
    view()->viewport()->installEventFilter(&paints);
    list().row(list().filteredOrdered()[5])->setSelected(true);
    // QRegion::contains() with a rectangle is true as soon as the two overlap, so this wait ends
    // when some part of the tile has been painted. The colour check below then looks at the
    // result.
    EXPECT_TRUE(waitUntil([&] { return paints.painted.contains(tile); }));
    view()->viewport()->removeEventFilter(&paints);
    const auto look = miner_list_rows::tileLook(
        *miner_list_rows::overviewTileStyle(*UiTheme::dark(1), list().overviewMode().value(),
                                            list().overviewSize().value()),
        *list().filteredOrdered()[5], true, false);
    // Two pixels below the top edge, at the tile's centre, lies above the label and inside the
    // border, so the colour read there is the background that a selected tile should have.
    EXPECT_EQ(view()->viewport()->grab().toImage().pixelColor(tile.center().x(), tile.top() + 2),
              look.background);
}

// Row objects live for the rows in view and those the view has ready up to a page beyond each
// edge: at most three pages of rows.
TEST_F(MinersListScreenTest, RowObjectsLiveOnlyForTheRowsInViewAndTheSelectionSpansTheRest)
{
    open(farmOf(QStringLiteral("two hundred"), "198.18.83.1", "198.18.83.200"), 200);
    const auto inView = [&] {
        const auto [first, last] = view()->visibleRows();
        // The range of visible rows includes both ends. With rows 0 to 14 in view that is 15 rows,
        // so up to 45 row objects are allowed.
        return 3 * (last - first + 1);
    };
    // Makes sure that the limit means something: three pages must be well below the 200 rows, or
    // holding them all could pass.
    ASSERT_LT(inView(), 150);
    EXPECT_LE(list().liveRowCount(), inView());
    std::weak_ptr<MinerController> top = list().row(list().filteredOrdered()[0]);
    ASSERT_FALSE(top.expired()) << "the view holds the rows in view";

    // Ctrl on the first row, Shift on the last: the range covers rows that were never in view.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(0));
    press(Qt::Key_End);
    ASSERT_TRUE(waitUntil([&] { return view()->visibleRows().second == 199; }));
    EXPECT_TRUE(waitUntil([&] { return top.expired(); })) << "a row that leaves the view goes";
    // Row 0 began the range and by now its object is gone, so the range has to come from the
    // list's records and not from row objects. It covers rows 0 to 199, which is 200.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(199));
    EXPECT_EQ(selectedCount(), 200);
    EXPECT_LE(list().liveRowCount(), inView());

    press(Qt::Key_Escape);
    EXPECT_EQ(selectedCount(), 0);
    // Selecting everything must not make a row object for each device either, as the limit checked
    // just below shows.
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedCount(), 200);
    EXPECT_LE(list().liveRowCount(), inView());
    // A row made anew as it comes back into view shows the selection the list kept.
    press(Qt::Key_Home);
    ASSERT_TRUE(waitUntil([&] { return view()->visibleRows().first == 0; }));
    EXPECT_TRUE(list().row(list().filteredOrdered()[0])->selected());
    EXPECT_LE(list().liveRowCount(), inView());
}

// A scroll by half a page keeps the rows that stay in view as they are, listened to: none is let go
// and listened to again (each such turn queued an event for the row, and deleting a row with one
// queued searched the whole queue), and a change of a row that stayed still repaints it.
TEST_F(MinersListScreenTest, AScrollKeepsTheRowsThatStayInViewListenedTo)
{
    open(farmOf(QStringLiteral("two hundred"), "198.18.83.1", "198.18.83.200"), 200);
    QScrollBar *bar = view()->verticalScrollBar();
    const int first = view()->visibleRows().first;
    const int last = view()->visibleRows().second;
    // There must be rows below the last visible one, or the scroll by half a page would have
    // nowhere to go.
    ASSERT_LT(last, 199);
    // The last visible row is the one to follow: after half a page of scrolling down it stands
    // near the middle, still in view.
    const std::weak_ptr<MinerController> staying = list().row(list().filteredOrdered()[last]);

    struct RowEvents : QObject {
        int count = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // A queued signal or call reaches its object as a MetaCall event. Only those sent to
            // rows are counted, and the filter sits on the application so that it sees them
            // whichever row they go to.
            count += event->type() == QEvent::MetaCall && dynamic_cast<MinerController *>(watched) ? 1 : 0;
            return false;
        }
    } rowEvents;
    qApp->installEventFilter(&rowEvents);
    bar->setValue(bar->value() + bar->pageStep() / 2);
    ASSERT_TRUE(waitUntil([&] { return view()->visibleRows().first > first; }));
    testing_support::spin(50ms);
    qApp->removeEventFilter(&rowEvents);
    EXPECT_EQ(rowEvents.count, 0);

    ASSERT_FALSE(staying.expired());
    ASSERT_GE(last, view()->visibleRows().first);
    std::vector<int> repainted;
    const auto connection =
        QObject::connect(view()->model(), &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex &from) { repainted.push_back(from.row()); });
    // Emitted by hand on the row that stayed. The model must still be listening to it and pass the
    // change on for that same row number.
    emit staying.lock()->changed();
    QObject::disconnect(connection);
    EXPECT_EQ(repainted, std::vector<int>{last});
}

TEST_F(MinersListScreenTest, TheHeaderGrowsWithTheWindowAtItsSteps)
{
    open(twelve, 12);
    const double u2 = UiTheme::dark(1)->size().u2();
    // A window one pixel narrower than a step stays below it.
    struct Step {
        int units;
        int less;
        bool hashrate, power, icons, labels;
    };
    const Step steps[] = {
        {170, 1, false, false, false, false}, {170, 0, true, false, false, false},
        {180, 1, true, false, false, false},  {180, 0, true, true, false, false},
        {220, 1, true, true, false, false},   {220, 0, true, true, true, false},
        {240, 1, true, true, true, false},    {240, 0, true, true, true, true},
    };
    // Each of the four widths is tried from both sides, one pixel short and then exact, so the
    // test also pins down where each step lies.
    for (const Step &step : steps) {
        // The width is cut to whole pixels before the one pixel is taken off. The screen is
        // resized by hand on the next line, as it does not follow the window by itself here.
        window->resize(int(step.units * u2) - step.less, 832);
        screen->resize(window->size());
        testing_support::spin(30ms);
        // The content is asked for again at each width, since crossing a step may put another in
        // its place.
        QWidget *content = screen->header()->content();
        ASSERT_NE(content, nullptr);
        const auto *hashrate =
            content->findChild<AppHeaderInfo *>(QStringLiteral("miners_list.header.hashrate"));
        const auto *view = content->findChild<UiButton *>(QStringLiteral("miners_list.header.view"));
        ASSERT_NE(view, nullptr);
        const std::string at = std::to_string(step.units) + " u2 less " + std::to_string(step.less) + " px";
        EXPECT_EQ(hashrate != nullptr, step.hashrate) << at;
        EXPECT_EQ(content->findChild<AppHeaderInfo *>(QStringLiteral("miners_list.header.power")) != nullptr,
                  step.power)
            << at;
        EXPECT_EQ(hashrate && !hashrate->findChildren<UiIcon *>().isEmpty(), step.icons) << at;
        // Without its label the button explains itself in a tooltip, and with the label it has
        // none. An empty tooltip therefore means that labels show.
        EXPECT_EQ(view->toolTip().isEmpty(), step.labels) << at;
    }
}

TEST_F(MinersListScreenTest, AScanOfTenThousandAddressesRepaintsTheBarAtMostOnceAFrame)
{
    // From 40.1 to 79.16 there are 39 full steps of 256 and 16 more, so 9984 + 16 = 10000
    // addresses.
    open(farmOf(QStringLiteral("large"), "198.18.40.1", "198.18.79.16"), std::nullopt);
    MinerListProgressBar *bar = screen->header()->findChild<MinerListProgressBar *>();
    ASSERT_NE(bar, nullptr);
    QElapsedTimer clock;
    clock.start();
    // Opening the screen has already painted the bar during the first scan, so only the paints
    // added from here on are counted.
    const int paintsBefore = bar->paintCount();
    list().refreshMinerList();
    int steps = 0;
    const auto task = list().minersService().currentTask();
    ASSERT_TRUE(task);
    auto counting = task->progressStream().listen([&](double) { ++steps; });
    ASSERT_TRUE(
        waitUntil([&] { return !list().minersService().currentTask(); }, testing_support::noTimeLimit));
    const int paints = bar->paintCount() - paintsBefore;
    // The scan may paint once in each frame interval it lasted, and three more times for its
    // start, its end and rounding. A scan of 100 intervals may thus paint 103 times.
    const qint64 frames = clock.elapsed() / MinerListProgressBar::frameInterval.count() + 3;
    // With few progress steps the limit would be kept without any holding back. More than a
    // thousand of them makes it a real test.
    EXPECT_GT(steps, 1000);
    EXPECT_LE(paints, frames) << paints << " paints in " << clock.elapsed() << " ms";
}

// After the change of group, the header and the progress bar have to follow the new group's tasks.
// The sizes differ, 12 and 5, so a text still tied to the old group would show the wrong count.
TEST_F(MinersListScreenTest, AfterAGroupChangeTheBarsFollowTheNewGroupsTasks)
{
    open(twelve, 12);
    list().changeGroup(
        MinersListScope::groupOf(farmOf(QStringLiteral("five"), "198.18.21.1", "198.18.21.5")));
    // The old list has 12 rows, so a count of 5 can only come from the new group. Waiting for the
    // task to end as well keeps the scan started below apart from the one that the change began.
    ASSERT_TRUE(waitUntil(
        [&] { return !list().minersService().currentTask() && list().filteredOrdered().size() == 5; }, 60s));
    const auto *group =
        screen->header()->findChild<AppHeaderInfo *>(QStringLiteral("miners_list.header.group"));
    EXPECT_EQ(group->frame()->figure()->description().value, QStringLiteral("five"));

    auto *bar = screen->header()->findChild<MinerListProgressBar *>();
    list().refreshMinerList();
    // Read straight after the scan starts, while the text still shows progress out of a total.
    // Once it has ended, the text gives the time taken and the count.
    EXPECT_THAT(bar->detailsText().toStdString(), testing::EndsWith(" / 5 addresses")) << "the scan runs";
    ASSERT_TRUE(waitUntil([&] { return !list().minersService().currentTask(); }, 60s));
    EXPECT_THAT(bar->detailsText().toStdString(),
                testing::AllOf(testing::HasSubstr(" took "), testing::EndsWith(" - 5 addresses")));
}

TEST_F(LiveMinersListScreenTest, ResultsUpdateTheHeaderAndPanelInPlaceAndLeaveTheirMenusOpen)
{
    open(farmOf(QStringLiteral("forty"), "198.18.35.1", "198.18.35.40"), 40);
    // One live result goes by before the widgets are noted, so what is compared later is the
    // screen as it stands between refreshes.
    ASSERT_TRUE(resultsCome(1));
    // Every widget of the header, the bars and the panel as they stand.
    std::vector<QPointer<QWidget>> shown;
    // Each widget below the three parts is noted in a QPointer, which turns null if the widget is
    // deleted. One rebuilt part is then enough to fail the check at the end.
    for (QWidget *part :
         {static_cast<QWidget *>(screen->header()), static_cast<QWidget *>(screen->viewHeader()),
          static_cast<QWidget *>(screen->controlPanel())})
        for (QWidget *widget : part->findChildren<QWidget *>())
            shown.emplace_back(widget);
    const QString power = preciseHeaderValue("miners_list.header.power");

    const auto trigger = [&](const char *name) { return screen->header()->findChild<QWidget *>(name); };
    const struct {
        const char *name;
        QWidget *trigger;
    } menus[] = {
        {"group menu", menuOf(trigger("miners_list.header.group_menu"))->trigger()},
        {"view", trigger("miners_list.header.view")},
        {"filter", trigger("miners_list.header.filter")},
        {"change group", screen->header()->findChild<AppHeaderInfo *>("miners_list.header.group")->frame()},
        {"sorting", screen->controlPanel()->findChild<QWidget *>("miners_list.view_control.sorting")},
    };
    for (const auto &menu : menus) {
        ASSERT_TRUE(menu.trigger) << menu.name;
        QTest::mouseClick(menu.trigger, Qt::LeftButton);
        // The menu may be destroyed as it closes. The QPointer then reads as null, and the check
        // after the results fails cleanly.
        const QPointer<PopoverMenu> opened = menuOf(menu.trigger)->popover()->menu();
        ASSERT_TRUE(opened && opened->isVisible()) << menu.name;
        ASSERT_TRUE(resultsCome(2)) << menu.name;
        EXPECT_TRUE(opened && opened->isVisible()) << menu.name << " closed as results came";
        // Closed before the next round, so that the next click reaches its own trigger and does
        // not meet a menu still open.
        menuOf(menu.trigger)->controller()->hide();
    }
    // Every menu got the theme of the screen to paint with.
    ASSERT_EQ(dialogs->menuThemes.size(), 4u);
    for (const UiThemePtr &theme : dialogs->menuThemes)
        EXPECT_TRUE(theme);

    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](const QPointer<QWidget> &widget) {
        return !widget.isNull();
    })) << "a widget was made again for a result";
    // Shows that results did change the header, since untouched widgets alone could also mean that
    // nothing was updated. The six decimals show a change that the rounded figure might hide.
    EXPECT_NE(preciseHeaderValue("miners_list.header.power"), power) << "the totals follow the results";
}

// Right on each row of the list's menus that leads to another page opens that page, and Left
// there comes back with the keyboard on the row it came from, however the menu makes its pages
// (the sort menu builds each anew, the filter menu once its values are read).
TEST_F(MinersListScreenTest, RightOpensEveryPageARowLeadsToAndLeftComesBackToThatRow)
{
    open(twelve, 12);
    const auto trigger = [&](const char *name) { return screen->header()->findChild<QWidget *>(name); };
    const QString sortGroup = QStringLiteral("enum.miner_field_group_enum.");
    const struct {
        QWidget *trigger;
        QString row; // a name, or the start of one
    } cases[] = {
        {trigger("miners_list.header.filter"), QStringLiteral("model")},
        {trigger("miners_list.header.view"), QStringLiteral("miners_list.header.sort")},
        {trigger("miners_list.header.view"), QStringLiteral("miners_list.header.grouping")},
        {trigger("miners_list.header.view"), QStringLiteral("miners_list.header.columns")},
        {screen->controlPanel()->findChild<QWidget *>("miners_list.view_control.sorting"), sortGroup},
    };
    for (const auto &tried : cases) {
        ASSERT_TRUE(tried.trigger) << tried.row.toStdString();
        QTest::mouseClick(tried.trigger, Qt::LeftButton);
        const QPointer<PopoverMenu> menu = menuOf(tried.trigger)->popover()->menu();
        ASSERT_TRUE(menu && menu->isVisible()) << tried.row.toStdString();
        // Gives the visible row that the case is about, or null once its page is out of view, so
        // it also tells whether the page has changed. For the sort menu the first visible row
        // whose name begins with the prefix is taken.
        const auto shownRow = [&]() -> QWidget * {
            for (auto *row : menu->findChildren<UiMenuListItem *>())
                if (row->isVisible() && (row->objectName() == tried.row ||
                                         (tried.row == sortGroup && row->objectName().startsWith(sortGroup))))
                    return row;
            return nullptr;
        };
        // A menu may get its rows only some time after it opens, as when it first has to read its
        // values, so the row is waited for.
        ASSERT_TRUE(waitUntil([&] { return shownRow() != nullptr; })) << tried.row.toStdString();
        QWidget *row = shownRow();
        const QString name = row->objectName();
        row->setFocus();
        QTest::keyClick(row, Qt::Key_Right);
        ASSERT_TRUE(waitUntil([&] { return !shownRow(); })) << name.toStdString() << " opened no page";
        testing_support::spin(20ms);
        // The key goes to whatever has the focus on the page that opened, since the row it came
        // from is no longer shown.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        // The row is looked up again and not compared with the old pointer, because a page built
        // anew has new rows. Asking first that there is one keeps a missing row and a missing
        // focus from counting as equal.
        EXPECT_TRUE(waitUntil([&] { return shownRow() && QApplication::focusWidget() == shownRow(); }))
            << name.toStdString() << ": the keyboard came back to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "nothing");
        menuOf(tried.trigger)->controller()->hide();
        testing_support::spin(20ms);
    }
}

// The chip opens an editor that changes the chip's own filter. Were the chip made again at each
// change, its editor would close under the user's hands, so while open it must stay the same
// widget and only change its text.
TEST_F(LiveMinersListScreenTest, AFilterChipsEditorStaysOpenWhileItsFilterChangesAndResultsCome)
{
    open(twelve, 12);
    ModifiersController &modifiers = list().modifiersController();
    const auto filter = [](std::vector<QString> values, bool includes) {
        return MinerFilterString{MinerFieldEnum::model, std::move(values), includes};
    };
    modifiers.addFilter(filter({QStringLiteral("a")}, true));
    UiMenuButton *chip = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        chip = find<UiMenuButton>(QStringLiteral("modifiers.filter"));
        return chip && chip->isVisible();
    }));
    QTest::mouseClick(chip->trigger(), Qt::LeftButton);
    const QPointer<PopoverMenu> editor = chip->popover()->menu();
    ASSERT_TRUE(editor && editor->isVisible());
    // Whether a chip reads as the filter as it stands: field, comparison and value.
    const auto showsFilter = [&](const UiMenuButton *shown) {
        // The expected text is built from the filter in force at the time of the call. There must
        // be one on the model field, as the result of find() is used without a check.
        const auto now =
            miner_texts::filterRepresentation(*list().filters().find(MinerFieldEnum::model), nullptr);
        QString read;
        // The chip's text is made of spans with styles of their own, so the spans are joined
        // before comparing. Texts without spans take no part.
        for (const UiText *text : shown->findChildren<UiText *>())
            if (text->textSpan())
                for (const UiTextSpan &part : text->textSpan()->children)
                    read += part.text;
        return read == now.fieldName + now.comparison + now.value;
    };

    // What the editor's switch and values do, each applied before the next.
    for (const MinerFilter change :
         {filter({QStringLiteral("a")}, false), filter({QStringLiteral("a"), QStringLiteral("b")}, false)}) {
        // Adding a filter for a field that already has one puts the new one in its place: the wait
        // below ends only when the model field's filter equals this change.
        modifiers.addFilter(change);
        ASSERT_TRUE(waitUntil([&] {
            const MinerFilter *now = list().filters().find(MinerFieldEnum::model);
            return now && *now == change;
        }));
        ASSERT_TRUE(resultsCome(2));
        ASSERT_TRUE(editor && editor->isVisible()) << "the chip's editor closed as its filter changed";
        EXPECT_TRUE(showsFilter(chip)) << "the open chip's text stayed as it was";
    }

    // Once it closes, the chip made again shows the filter as it stands.
    chip->controller()->hide();
    // Looked up again, because after its editor has closed the chip may be another widget, and the
    // old pointer must not be used any more.
    EXPECT_TRUE(waitUntil([&] {
        auto *shown = find<UiMenuButton>(QStringLiteral("modifiers.filter"));
        return shown && showsFilter(shown);
    }));
}

TEST_F(MinersListScreenTest, CtrlFPutsTheKeysIntoTheSearchField)
{
    open(twelve, 12);
    press(Qt::Key_F, Qt::ControlModifier);
    // The test asks which widget has the focus and does not fetch the field by name, so a field
    // that opened without taking the keys would fail on the next line.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && screen->controlPanel()->isAncestorOf(focused))
        << "the field that opened has the keys";
    QTest::keyClicks(focused, QStringLiteral("198.18.20.7"));
    QTest::keyClick(focused, Qt::Key_Return);
    // Of the addresses ending in .1 to .12, only the one ending in .7 matches this text, so one
    // row is left whether the search compares whole addresses or parts of them.
    EXPECT_TRUE(waitUntil([&] { return list().filteredOrdered().size() == 1; }));
    EXPECT_EQ(list().modifiersController().modifiers().search(), QStringLiteral("198.18.20.7"));
}
