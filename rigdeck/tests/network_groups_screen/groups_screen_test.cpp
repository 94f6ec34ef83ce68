// The groups screen in a window (offscreen), driven by key and mouse events only: a new group
// made in the editor from a pasted range, scanned, selected, rescanned and stopped by keys; the
// cards' handle and title; the editor's tabs as a person meets them.

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/localization/app_language.h"
#include "app_infrastructure/localization/translator.h"
#include "engine_scope.h"
#include "navigation/app_navigator.h"
#include "popover_button.h"
#include "screens/common/controllers/miners_list_link.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/export_device_fields_dialog/export_device_fields.h"
#include "screens/common/dialogs/export_device_fields_dialog/export_device_fields_dialog.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/value_group/app_value_group.h"
#include "screens/common/widgets/app_action_bar.h"
#include "screens/common/widgets/app_header_info.h"
#include "screens/network_groups_screen/network_groups_screen.h"
#include "screens/network_groups_screen/widgets/network_group_builders.h"
#include "screens/network_groups_screen/widgets/network_group_list_view.h"
#include "screens/network_groups_screen/widgets/network_groups_screen_header.h"
#include "services/farms_service/farms_service.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/storage_service/storage_service.h"
#include "shell_scope.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "ui_components/control_container/ui_control_container.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/dialog/ui_dialog_wrapper.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/switcher/ui_switcher.h"
#include "ui_components/text/ui_text.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Fixture for the groups screen tests. It puts an AppNavigator in a plain window and takes the
// navigator's current page as the screen. The tests find widgets by object name and drive them
// with simulated input, then check the controller's model as well as what is shown.
class GroupsScreenTest : public testing::Test {
protected:
    // The theme provider is attached to the window before the navigator is built in it. The window
    // must then be shown and active, because the key and focus checks depend on QApplication's
    // active window and focus widget.
    GroupsScreenTest()
    {
        MinersTaskService::initialize();
        FarmsService::dispose();
        new UiThemeProvider(&window, UiTheme::dark(1));
        window.resize(1280, 800);
        navigator = new AppNavigator(&window);
        navigator->resize(window.size());
        RigdeckApp::saveNavigatorState(navigator);
        window.show();
        window.activateWindow();
        // EXPECT rather than ASSERT: the fatal form returns from the function, which a constructor
        // does not allow. If activation fails, the failure is recorded and the test body still
        // runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Null when the navigator's current page is of another type. The screen belongs to the
        // navigator's widget tree, so this pointer is of no use once the navigator is deleted.
        screen = qobject_cast<NetworkGroupsScreen *>(navigator->currentWidget());
    }
    ~GroupsScreenTest() override
    {
        // The saved navigator is cleared before the object goes, so no pointer to a deleted widget
        // stays registered. The navigator is deleted by hand because as the window's child it
        // would otherwise live until the window member is destroyed, after the services below are
        // disposed.
        RigdeckApp::saveNavigatorState(nullptr);
        delete navigator;
        FarmsService::dispose();
        MinersTaskService::dispose();
    }

    template <typename W>
    W *find(const QString &name) const
    {
        // Searches the whole tree under the window, hidden widgets included, and gives null when
        // none has this type and object name. Finding a widget therefore does not mean it is
        // shown.
        return window.findChild<W *>(name);
    }
    static void click(QWidget *widget)
    {
        // The assertion returns from click() only. With a null widget the failure is recorded, no
        // event is sent, and the calling test goes on to its next line.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // True while a dialog route exists in the window's tree, shown or not. It turns false when the
    // route is destroyed or taken out of the tree, so tests have to wait for it after closing a
    // dialog.
    bool dialogOpen() const { return window.findChild<UiDialogRoute *>() != nullptr; }

    // Declared first, so it is set up before the window and torn down after it.
    testing_support::ShellScope scope;
    QWidget window;
    AppNavigator *navigator;
    NetworkGroupsScreen *screen;
};

} // namespace

TEST_F(GroupsScreenTest, ANewGroupFromAPastedRangeIsScannedRescannedAndStoppedByKeys)
{
    ASSERT_TRUE(screen);
    NetworkGroupListController &list = screen->controller();
    // The click only starts the opening of the editor, so its name field is waited for before
    // anything in the dialog is used.
    click(find<UiButton>(QStringLiteral("network_groups.new")));
    ASSERT_TRUE(waitUntil([&] { return find<UiInput>(QStringLiteral("group-name")) != nullptr; }));

    auto *dialog = window.findChild<UiDialogRoute *>();
    dialog->activateWindow(); // its window; offscreen activates none by itself
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == dialog->window(); }));
    // Keys typed while it comes in wait for the field that then takes the keyboard; the boxes
    // are given it by hand here, which only works once it is in.
    ASSERT_TRUE(waitUntil([&] { return dialog->wrapper()->isVisible(); }));
    QLineEdit *name = find<UiInput>(QStringLiteral("group-name"))->lineEdit();
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Rack 7"));
    QLineEdit *first = find<UiInput>(QStringLiteral("box1"))->lineEdit();
    first->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("198.18.0.1-200"));
    QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(
        waitUntil([&] { return find<UiInput>(QStringLiteral("box6"))->lineEdit()->text() == "200"; }));
    EXPECT_EQ(first->text(), QStringLiteral("198"));
    name->setFocus(); // the focus leaves the row: it makes its range
    auto *save = find<UiButton>(QStringLiteral("save-group"));
    // Save becomes available only once the row has made its range out of the boxes, so a click
    // sent earlier would do nothing.
    ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }));
    click(save);
    // Both are needed: the route must be gone so that the window can be activated again, and the
    // group must be in the model before front() is taken below.
    ASSERT_TRUE(waitUntil([&] { return !dialogOpen() && list.model().size() == 1; }));

    // Saved and scanned once; then selected by its checkbox and rescanned with Ctrl+R.
    const auto group = list.model().front();
    EXPECT_EQ(group->model().name(), QStringLiteral("Rack 7"));
    // No key was pressed for this first scan; saving started it. It counts as over when a summary
    // is there and the statistics service has been let go.
    ASSERT_TRUE(waitUntil([&] { return group->summary() && !group->statisticsService(); }, 30s));
    NetworkGroupListView *cards = screen->list();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));
    cards->setFocus(); // the screen's keys act while the focus is inside it
    // The cards are addressed by geometry, not as child widgets: the checkbox's place is worked
    // out from the row's rectangle, and the click goes to the viewport at that point.
    const auto at = network_group_builders::cardGeometry(*cards->theme(), cards->rowRect(0));
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, at.checkbox.center().toPoint());
    EXPECT_TRUE(group->isSelected());
    // Holds the model as it was before the rescan. The wait below compares the summary subjects by
    // address, since a second scan of the same range can end with the same numbers; keeping this
    // copy in scope keeps the old one to compare with.
    const Farm before = group->model();
    QTest::keyClick(cards, Qt::Key_R, Qt::ControlModifier);
    // Checked without a wait: Ctrl+R empties the selection while the key event is still being
    // handled, before the scan has any result.
    EXPECT_FALSE(group->isSelected());
    ASSERT_TRUE(waitUntil([&] { return &group->model().summarySubject() != &before.summarySubject(); }, 30s));
    // The range runs from .1 to .200 with both ends counted, which makes 200 addresses and here
    // 200 devices.
    EXPECT_EQ(group->summary()->deviceCount, 200);
    // The same count has to reach the card's content, where it is the second value, and the list's
    // own summary, which equals the group's because there is only one group.
    const auto values = cards->model()->content(0, *cards->theme()).values;
    EXPECT_EQ((*values)[1].value, QStringLiteral("200"));
    EXPECT_EQ(list.summarySubject().value()->deviceCount, 200);

    // The file is read only after the flush has finished, so changes still waiting to be written
    // are in it.
    await(StorageService::flush());
    const Json stored = Json::parse(
        testing_support::ShellScope::read(testing_support::ShellScope::dataFile(StorageFile::farms))
            .toStdString());
    EXPECT_EQ(stored["farms"][0]["name"], "Rack 7");
    EXPECT_EQ(stored["farms"][0]["summary"]["deviceCount"], 200);

    // Ctrl+S stops a running scan: its task is aborted and the card's progress is back at 0.
    ASSERT_TRUE(waitUntil([&] { return !group->statisticsService(); }, 30s));
    // Ctrl+R works on selected groups, and the rescan above left this one unselected, so it is
    // selected again before the next scan.
    group->setSelected(true);
    QTest::keyClick(cards, Qt::Key_R, Qt::ControlModifier);
    // The task is kept in a local because the group drops its own once the scan is stopped; the
    // cancelled state could not be asked for through the group afterwards.
    const auto task = group->statisticsTask();
    ASSERT_TRUE(task);
    QTest::keyClick(cards, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(task->isCanceled());
    ASSERT_TRUE(waitUntil([&] { return !group->statisticsTask(); }));
    EXPECT_EQ(group->progressSubject().value(), 0.0);
}

namespace {

// The miners list as the export dialog sees it: a count and an export that keeps its columns.
class ListedDevices : public MinersListLink {
public:
    void refreshMinerList() override { }
    int visibleDeviceCount() const override { return 7; }
    // A coroutine that never suspends: by the time the call returns, the visible columns are
    // recorded. They are kept in the order of the configuration's model, which is what the test
    // compares.
    QCoro::Task<void> exportMinersList(DeviceColumnsConfiguration &columns) override
    {
        for (const auto &item : columns.model())
            if (item.isVisible)
                exported.push_back(item.column);
        co_return;
    }
    std::vector<MinerFieldEnum> exported;
};

} // namespace

TEST_F(GroupsScreenTest, TheExportColumnsNeedOneVisibleColumnAndKeepTheirChanges)
{
    ListedDevices devices;
    bool closed = false;
    // The coroutine takes its references as parameters and captures nothing, because the lambda
    // object is gone at the end of this statement while the coroutine is still waiting for the
    // dialog. The locals it refers to must outlive it, which the wait for closed below makes sure
    // of.
    [](ListedDevices &devices, bool &closed) -> QCoro::Task<void> {
        auto dialog = showExportDeviceFieldsDialog(devices);
        co_await std::move(dialog);
        closed = true;
    }(devices, closed);
    ASSERT_TRUE(waitUntil([&] { return find<UiButton>(QStringLiteral("export-devices")) != nullptr; }));
    auto *exporting = find<UiButton>(QStringLiteral("export-devices"));
    // A reference to the configuration itself, not a copy. The test changes the columns through it
    // while the dialog is open, and the export button has to follow those changes.
    auto &columns = UiDialogConstants::currentOrDefaults().columnsConfiguration().exportConfiguration();

    // With no visible column there is nothing to export, so the button must be off. Making columns
    // visible again turns it back on.
    export_device_fields::setAllVisible(columns, false);
    EXPECT_FALSE(exporting->isEnabled());
    columns.setFieldVisibility(MinerFieldEnum::model, true);
    columns.setFieldVisibility(MinerFieldEnum::ip, true);
    EXPECT_TRUE(exporting->isEnabled());
    auto *dialog = window.findChild<UiDialogRoute *>();
    dialog->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == dialog->window(); }));
    click(exporting);
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    // The model column was made visible first, yet ip comes first here: the export follows the
    // configuration's column order, not the order in which columns were switched on.
    EXPECT_EQ(devices.exported, (std::vector{MinerFieldEnum::ip, MinerFieldEnum::model}));
    // The configuration outlives the dialog and would keep these two columns, so it is put back to
    // its defaults for whatever runs next.
    columns.resetToDefault();
}

TEST_F(GroupsScreenTest, ACardDraggedByItsHandleMovesAndThePaletteRunsAChosenCommand)
{
    NetworkGroupListController &list = screen->controller();
    // Three cards are the smallest list in which a move from first to last can be told from a
    // swap: a swap would give C, B, A, while the move gives B, C, A.
    list.addGroups(
        {Farm(QStringLiteral("A"), {}), Farm(QStringLiteral("B"), {}), Farm(QStringLiteral("C"), {})});
    NetworkGroupListView *cards = screen->list();
    ASSERT_TRUE(waitUntil([&] { return cards->items().size() == 3; }));
    testing_support::spin(100ms);

    // Pressed on the first card's handle and let go under the last card: A goes last.
    const auto at = network_group_builders::cardGeometry(*cards->theme(), cards->rowRect(0));
    // The point is 2 pixels above the bottom edge of the third card, so it lies in that card's
    // lower end and the dragged card goes behind C, not in front of it.
    const QPoint below = cards->rowRect(2).bottomLeft().toPoint() + QPoint(int(at.handle.center().x()), -2);
    QTest::mousePress(cards->viewport(), Qt::LeftButton, {}, at.handle.center().toPoint());
    QTest::mouseMove(cards->viewport(), below);
    QTest::mouseRelease(cards->viewport(), Qt::LeftButton, {}, below);
    QStringList names;
    for (const auto &group : list.model())
        names.append(group->model().name());
    EXPECT_EQ(names, (QStringList{"B", "C", "A"}));

    // Ctrl+P with B selected; the filter keeps "Clear statistics", Enter on it asks and clears.
    list.model()[0]->setSummary(DevicesSummary::empty());
    // After the drag index 0 is B, not A. The empty summary set just above still counts as a
    // value, which gives the clear command something to remove; the wait further down sees
    // has_value() turn false.
    list.model()[0]->setSelected(true);
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));
    cards->setFocus();
    QTest::keyClick(cards, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return window.findChild<UiDialogRoute *>() != nullptr; }));
    auto *palette = window.findChild<UiDialogRoute *>();
    palette->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == palette->window(); }));
    auto *reset =
        palette->findChild<UiMenuListItem *>(QStringLiteral("network_groups.commands.commands.reset_name"));
    ASSERT_TRUE(reset);
    const auto texts = reset->findChildren<UiText *>();
    // The item has more than one text in it, so the description is looked for among all of them,
    // with no reliance on their order.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const UiText *text) {
        return text->text() == i18n::tr(QStringLiteral("network_groups.commands.commands.reset_desc"));
    })) << "the description under the name";
    // Ctrl held: the confirmation answers yes without a dialog.
    QTest::mouseClick(reset, Qt::LeftButton, Qt::ControlModifier, reset->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !list.model()[0]->summary().has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return window.findChild<UiDialogRoute *>() == nullptr; }));
}

TEST_F(GroupsScreenTest, ACardsHandleSaysWhatItDoesAndOnlyItsTitleOpensTheGroup)
{
    NetworkGroupListController &list = screen->controller();
    list.addGroups({Farm(QStringLiteral("Hall"), {}, {.description = QStringLiteral("Second row")})});
    NetworkGroupListView *cards = screen->list();
    ASSERT_TRUE(waitUntil([&] { return cards->items().size() == 1; }));
    testing_support::spin(100ms);
    QWidget *viewport = cards->viewport();
    const auto at = network_group_builders::cardGeometry(*cards->theme(), cards->rowRect(0));
    const QPoint handle = at.handle.center().toPoint();
    // The tooltip event is sent directly instead of resting the pointer until Qt asks for one. It
    // carries the handle's position twice, in viewport and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, handle, viewport->mapToGlobal(handle));
    QApplication::sendEvent(viewport, &help);
    // QToolTip::text() is empty while no tooltip is visible, so this checks that the tip is shown
    // as well as what it says.
    EXPECT_EQ(QToolTip::text(), i18n::tr(QStringLiteral("common.reorder")));
    QTest::mouseMove(viewport, handle);
    EXPECT_EQ(viewport->cursor().shape(), Qt::SizeVerCursor);

    // The description under the title is the card's: a click there selects it.
    const QRectF header = *cards->rowLayout(0).header;
    const auto group = list.model().front();
    const QRectF title = network_group_builders::titleRect(*cards->theme(), header, *group);
    // The point is 2 pixels in from the title's left edge and one title height below the middle of
    // the header, which puts it on the second line of text. The assertion after it guards the
    // setup: inside the title rectangle the click would open the group instead.
    const QPoint description(int(title.left() + 2), int(header.center().y() + title.height()));
    ASSERT_FALSE(title.contains(description));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, description);
    EXPECT_TRUE(group->isSelected());
    EXPECT_FALSE(group->isOpened());
    // The arrow belongs to hovering the title only. It is still fully hidden here although the
    // pointer has just clicked within the same header.
    EXPECT_EQ(cards->titleArrowOpacity(), 0.0);
    QTest::mouseMove(viewport, title.center().toPoint());
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(waitUntil([&] { return cards->titleArrowOpacity() == 1.0; })) << "the arrow fades in";
    QTest::mouseMove(viewport, description);
    EXPECT_TRUE(waitUntil([&] { return cards->titleArrowOpacity() == 0.0; })) << "and out again";
    // The pointer goes back onto the title before the click. This time the same kind of click
    // opens the group, where on the description it only selected the card.
    QTest::mouseMove(viewport, title.center().toPoint());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, title.center().toPoint());
    EXPECT_TRUE(group->isOpened());
}

namespace {

// The lightness of the lightest pixel a widget paints: light text on a dark theme shows.
int lightestPixel(QWidget &widget)
{
    // The widget is painted into an image and every pixel is compared by lightness, from 0 for
    // black to 255 for white. A widget of zero size gives 0, so the callers' check for more than
    // 150 fails on it.
    const QImage picture = widget.grab().toImage();
    int lightest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            lightest = std::max(lightest, picture.pixelColor(x, y).lightness());
    return lightest;
}

// The editor of a new group, opened by its button on the screen.
UiDialogRoute *openNewGroupEditor(QWidget &window)
{
    QTest::mouseClick(window.findChild<UiButton *>(QStringLiteral("network_groups.new")), Qt::LeftButton);
    const auto shown = [&] {
        auto *box = window.findChild<UiInput *>(QStringLiteral("box6"));
        // The box exists before the dialog is shown, so finding it is not enough; it must be
        // visible too. On a timeout the function returns null, which the callers assert on.
        return box && box->isVisible(); // once the dialog has come in
    };
    if (!waitUntil(shown))
        return nullptr;
    auto *dialog = window.findChild<UiDialogRoute *>();
    dialog->activateWindow();
    waitUntil([&] { return QApplication::activeWindow() == dialog->window(); });
    return dialog;
}

} // namespace

TEST_F(GroupsScreenTest, TheRangeTabPinsItsButtonBarAndSizesItsRowsByTheirErrors)
{
    UiDialogRoute *dialog = openNewGroupEditor(window);
    ASSERT_TRUE(dialog);
    // Row heights are multiples of this theme unit: 24 for a plain row and 29 for one with a
    // single line of error, so one line takes 5. The checks below use these numbers instead of
    // fixed pixels.
    const double u2 = UiTheme::of(dialog)->size().u2();
    // Looks the row up by name at each call and does not keep a pointer, because adding a range
    // builds the rows anew.
    const auto row = [&](int n) { return find<QWidget>(QStringLiteral("range-row%1").arg(n)); };
    // 300 is no octet: the row grows by the room of its message.
    QLineEdit *first = row(1)->findChild<UiInput *>(QStringLiteral("box1"))->lineEdit();
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("300"));
    ASSERT_TRUE(waitUntil([&] { return row(1)->height() == int(29 * u2); }));

    for (int added = 0; added < 4; ++added)
        QTest::mouseClick(find<UiButton>(QStringLiteral("add-ip-range")), Qt::LeftButton);
    // Widgets given to deleteLater() stay in the tree until this event is handled. Without it a
    // lookup by name could return an old row in place of the one built for the same range.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the rows built before
    ASSERT_TRUE(waitUntil([&] { return row(5) != nullptr; }));
    // The first row keeps its error, and with it the larger height, through the rebuild; the added
    // rows have no message and stay at the plain height.
    EXPECT_EQ(row(1)->height(), int(29 * u2));
    EXPECT_EQ(row(2)->height(), int(24 * u2));
    // A message longer than the row is wide wraps, and the row grows to show all of it.
    QLineEdit *second = row(2)->findChild<UiInput *>(QStringLiteral("box1"))->lineEdit();
    second->setFocus();
    QTest::keyClicks(second, QStringLiteral("10x"));
    auto *error = row(2)->findChild<UiText *>(QStringLiteral("range-error"));
    ASSERT_TRUE(waitUntil([&] { return error->isVisible() && row(2)->height() > int(29 * u2); }));
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("10x is no range"))) << error->text().toStdString();
    // The label is as tall as its text needs at its present width, so no line is cut off. The
    // check on its mapped bottom edge then makes sure that the row holds it to the end.
    EXPECT_EQ(error->height(), error->heightForWidth(error->width()));
    EXPECT_GT(error->height(), int(5 * u2)) << "more than one line";
    EXPECT_LE(error->mapTo(row(2), QPoint(0, error->height())).y(), row(2)->height());

    // A row shows its checkbox only while hovered or selected.
    const auto checkShown = [&](int n) { return row(n)->findChild<UiCheckbox *>()->isVisibleTo(row(n)); };
    EXPECT_FALSE(checkShown(2));
    QTest::mouseClick(row(2)->findChild<UiButton *>(QStringLiteral("range-title")), Qt::LeftButton);
    EXPECT_TRUE(checkShown(2));

    // Scrolled to the end, the bar stays at the top of the tab over the rows.
    auto *bar = find<QWidget>(QStringLiteral("range-buttons"));
    // The bar's parent is the scroll area's viewport, as the cast shows, so the bar does not lie
    // in the content that scrolls. Its y is its place in the visible part of the tab.
    auto *tab = qobject_cast<QAbstractScrollArea *>(bar->parentWidget()->parentWidget());
    ASSERT_TRUE(tab);
    const int resting = bar->y();
    EXPECT_GT(resting, 0);
    // The content must scroll further than the bar's resting distance from the top. With a shorter
    // scroll the bar would not reach y = 0, and the check below would say nothing about pinning.
    ASSERT_TRUE(waitUntil([&] { return tab->verticalScrollBar()->maximum() > resting; }));
    tab->verticalScrollBar()->setValue(tab->verticalScrollBar()->maximum());
    EXPECT_EQ(bar->y(), 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->autoFillBackground()); // the rows do not show through it
    tab->verticalScrollBar()->setValue(0);
    EXPECT_EQ(bar->y(), resting);
}

TEST_F(GroupsScreenTest, TheUnlockAndTimeOutTabsFollowTheirSwitchesAndTheSecretIsLabelledByItsType)
{
    UiDialogRoute *dialog = openNewGroupEditor(window);
    ASSERT_TRUE(dialog);
    // Opens a page by its tab button, whose object name is the translation key of the tab's title.
    const auto tab = [&](const char *key) {
        QTest::mouseClick(find<UiButton>(QString::fromLatin1(key)), Qt::LeftButton);
        testing_support::spin(100ms); // the page is laid out
    };
    // A new group has no time-outs of its own: no inputs until its switch is on.
    tab("network_groups.dialogs.edit_group.custom_timeout.title");
    auto *detection = find<UiInput>(QStringLiteral("settings_dialog.timeouts.detection"));
    EXPECT_FALSE(detection->isVisibleTo(dialog));
    // This switch has its translated label as object name, so the lookup goes through the
    // translator and follows the current language.
    QTest::mouseClick(find<UiSwitcher>(i18n::tr(QStringLiteral("settings_dialog.timeouts.custom_timeout"))),
                      Qt::LeftButton);
    EXPECT_TRUE(detection->isVisibleTo(dialog));
    // The fade is an opacity effect on the inputs' parent. It is there below full opacity right
    // after the click and is removed at the end, which is why the wait is for a null effect.
    auto *fading = qobject_cast<QGraphicsOpacityEffect *>(detection->parentWidget()->graphicsEffect());
    ASSERT_TRUE(fading) << "the inputs fade in";
    EXPECT_LT(fading->opacity(), 1.0);
    EXPECT_TRUE(waitUntil([&] { return detection->parentWidget()->graphicsEffect() == nullptr; }));
    EXPECT_EQ(detection->lineEdit()->text(), QStringLiteral("10.0"));

    // Kelvo's secret is a password until its type is the API key.
    tab("network_groups.dialogs.edit_group.custom_password.title");
    QTest::mouseClick(find<UiSwitcher>(i18n::tr(QStringLiteral("settings_dialog.unlock.custom_unlock"))),
                      Qt::LeftButton);
    auto *kelvo = find<UiControlContainer>(QStringLiteral("kelvo"));
    kelvo->toggleBodyCollapse();
    // No name is given, so this takes the first switch found in the section. The body was expanded
    // just before, and the pause after the click lets it finish opening.
    QTest::mouseClick(kelvo->findChild<UiSwitcher *>(), Qt::LeftButton); // its own method, switched on
    testing_support::spin(400ms);                                        // the section opens
    auto *secret = kelvo->findChild<UiInput *>(QStringLiteral("secret"));
    EXPECT_EQ(secret->label(), i18n::tr(QStringLiteral("settings_dialog.unlock.password")));
    auto *type = kelvo->findChild<UiInput *>(QStringLiteral("unlock-type"));
    type->menuButton()->controller()->show();
    ASSERT_TRUE(type->menuButton()->popover()->isOpen());
    // The choices carry the enum value's name as object name. The search is confined to this
    // popover's menu, so an item of the same name elsewhere cannot be taken for it.
    auto *apiKey =
        type->menuButton()->popover()->menu()->findChild<UiMenuListItem *>(QStringLiteral("apiKey"));
    ASSERT_TRUE(apiKey);
    QTest::mouseClick(apiKey, Qt::LeftButton);
    EXPECT_EQ(secret->label(), i18n::tr(QStringLiteral("settings_dialog.unlock.api_key")));
    EXPECT_EQ(type->lineEdit()->text(), i18n::tr(QStringLiteral("enum.unlock_type_enum.apiKey")));
}

TEST_F(GroupsScreenTest, DialogsCarryTheHeaderImageAndTheEmptyScreenReadsWellAndHoldsTheFocus)
{
    const UiThemePtr theme = UiTheme::of(screen);
    const UiBoxDecoration box = app_dialog::decoration(*theme);
    EXPECT_FALSE(box.image.isNull());
    EXPECT_EQ(box.imageOpacity, 0.75);
    // Confirmations are the exception: their decoration is built by another function and has no
    // header image.
    EXPECT_TRUE(app_dialog::confirmationDecoration(*theme, Qt::red).image.isNull());

    // Light text on the dark page: some of its pixels are far lighter than the page.
    auto *line = find<QWidget>(QStringLiteral("network_groups.empty_subtitle"));
    ASSERT_TRUE(line);
    EXPECT_GT(lightestPixel(*line), 150);

    // The page has the first focus: the screen's keys work and its link shows no focus ring.
    const QWidget *focused = QApplication::focusWidget();
    // isAncestorOf() is false for the widget itself, so the focus has to be on something inside
    // the screen, not on the screen as a whole.
    EXPECT_TRUE(focused && screen->isAncestorOf(focused));
    EXPECT_FALSE(find<UiButton>(QStringLiteral("network_groups.empty_import"))->hasFocus());
}

TEST_F(GroupsScreenTest, AConfirmationShowsItsWholeMessageInTheTextColour)
{
    const QString message = QStringLiteral("The group Main hall and its statistics will be removed; the "
                                           "devices themselves are left as they are.");
    // Two levels: the outer optional says whether the dialog has ended, the inner one holds the
    // answer. Escape must give an outer value with nothing in it, which is different from
    // answering no.
    std::optional<std::optional<bool>> answer;
    // The message is passed by value and so lives in the coroutine's frame while the dialog is
    // open. The answer is a reference to the test's local, which is filled in when the dialog
    // ends.
    [](QString message, std::optional<std::optional<bool>> &answer) -> QCoro::Task<void> {
        auto asking = showConfirmationDialog({.message = message, .title = QStringLiteral("Remove?")});
        answer = co_await std::move(asking);
    }(message, answer);
    UiText *text = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *candidate : window.findChildren<UiText *>())
            if (candidate->text() == message && candidate->isVisible())
                text = candidate;
        return text != nullptr;
    }));
    testing_support::spin(400ms); // the dialog has come in and is laid out
    EXPECT_EQ(text->height(), text->heightForWidth(text->width())) << "every line of it";
    // Taller than one line of its font, so the message really has wrapped. Without this the height
    // check above could also pass for a text that fits on one line.
    EXPECT_GT(text->height(), QFontMetrics(text->font()).height()) << "wrapped";
    EXPECT_GT(lightestPixel(*text), 150); // light text on the dark dialog
    QTest::keyClick(window.findChild<UiDialogRoute *>(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value());
}

TEST_F(GroupsScreenTest, TheIntervalMenuOffersIntervalsUnderItsWholeTitle)
{
    UiMenuButton *interval = find<AppHeaderInfo>(QStringLiteral("network_groups.update"))->menuButton();
    interval->controller()->show();
    ASSERT_TRUE(interval->popover()->isOpen());
    testing_support::spin(300ms);
    QStringList texts;
    const UiText *title = nullptr;
    for (const UiText *text : interval->popover()->menu()->findChildren<UiText *>()) {
        texts.append(text->text());
        if (text->text() == i18n::tr(QStringLiteral("network_groups.update_title")))
            title = text;
    }
    // A superset is asked for because the collected texts also contain the title and the other
    // intervals of the menu.
    EXPECT_THAT(texts, testing::IsSupersetOf({QStringLiteral("0 seconds"), QStringLiteral("15 seconds"),
                                              QStringLiteral("5 minutes"), QStringLiteral("2 hours")}));
    ASSERT_TRUE(title);
    // The title stands 4 u2 in from the menu's edge, and the menu holds it whole.
    QWidget *menu = interval->popover()->menu();
    const QPoint at = title->mapTo(menu, QPoint());
    EXPECT_GE(at.x(), int(4 * UiTheme::of(menu)->size().u2()));
    // The title's size hint is used instead of its width: a title squeezed to fit would have a
    // small width and pass, while the hint is the room its whole text needs.
    EXPECT_LE(at.x() + title->sizeHint().width(), menu->width());
    interval->controller()->hide();
}

namespace {

// A summary of a finished scan in which all devices are unlocked. It starts from the empty one, so
// a field not set here keeps its empty value.
DevicesSummary scannedNow(int devices)
{
    DevicesSummary summary = DevicesSummary::empty();
    summary.deviceCount = devices;
    summary.unlockedCount = devices;
    summary.lastScan = QDateTime::currentDateTimeUtc();
    summary.isOnline = true;
    return summary;
}

} // namespace

TEST_F(GroupsScreenTest, AScannedCardOpensByItsTitleOrOpenButtonThroughATickAndAResultAndClosesWithItsList)
{
    NetworkGroupListController &list = screen->controller();
    list.addGroups({Farm(QStringLiteral("Rack"), {})});
    NetworkGroupListView *cards = screen->list();
    ASSERT_TRUE(waitUntil([&] { return cards->items().size() == 1; }));
    testing_support::spin(100ms);
    const auto group = list.model().front();
    QWidget *viewport = cards->viewport();
    const UiTheme &theme = *cards->theme();
    // Both targets are worked out once, before the card has a summary. The loop relies on the
    // title and the open button staying in place when results come in.
    const AppRowLayout layout = cards->rowLayout(0);
    const struct {
        const char *part;
        QPoint at;
    } targets[] = {
        {"title", network_group_builders::titleRect(theme, *layout.header, *group).center().toPoint()},
        {"open", network_group_builders::footerGeometry(theme, *layout.footer).open.center().toPoint()},
    };
    int devices = 10;
    // Each pass puts a tick and a new result between press and release, and the two must still
    // count as one click. The counts go 11 and 12 for the title, then 13 and 14 for the button, so
    // each summary differs from the last.
    for (const auto &target : targets) {
        SCOPED_TRACE(target.part);
        group->setSummary(scannedNow(++devices)); // scanned before the press
        QTest::mouseMove(viewport, target.at);
        QTest::mousePress(viewport, Qt::LeftButton, {}, target.at);
        list.notifyListeners(); // the second's tick
        group->setSummary(scannedNow(++devices));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, target.at);
        ASSERT_TRUE(group->isOpened());
        ASSERT_TRUE(navigator->pop());
        // Popping the page leaves it waiting for deferred deletion. The group counts as open until
        // that is done, and the next pass needs it closed so that its own click is what opens it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the miners list closes
        ASSERT_TRUE(waitUntil([&] { return !group->isOpened(); }));
    }
}

TEST_F(GroupsScreenTest, TicksAndResultsChangeTheBarsInPlaceAndLeaveTheirMenusOpen)
{
    NetworkGroupListController &list = screen->controller();
    list.addGroups({Farm(QStringLiteral("A"), {}), Farm(QStringLiteral("B"), {})});
    NetworkGroupListView *cards = screen->list();
    ASSERT_TRUE(waitUntil([&] { return cards->items().size() == 2; }));
    testing_support::spin(100ms);
    const auto first = list.model().front();
    AppActionBar *bar = screen->actionBar();
    const auto barButton = [&](const char *key) { return find<UiButton>(QString::fromLatin1(key)); };
    const auto selectionTexts = [&] {
        QStringList texts;
        for (const UiText *text : barButton("miners_list.action_control.selected")->findChildren<UiText *>())
            texts.append(text->text());
        return texts;
    };

    // A real click on the first card's checkbox brings the bar in.
    const auto at = network_group_builders::cardGeometry(*cards->theme(), cards->rowRect(0));
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, at.checkbox.center().toPoint());
    // Position 1.0 is the end of the bar's slide in. Its geometry is checked only after that, when
    // it has its final place inside its parent.
    ASSERT_TRUE(waitUntil([&] { return bar->position() == 1.0; }));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->height(), 0);
    EXPECT_LE(bar->geometry().bottom(), bar->parentWidget()->height());
    EXPECT_THAT(selectionTexts(),
                testing::Contains(i18n::plural(QStringLiteral("miners_list.action_control.selected"), 1)));
    EXPECT_TRUE(barButton("miners_list.action_control.select_all")->isVisible());

    // The widgets a pointer could be on, and an open menu: the card's, then the interval's.
    const std::vector<QPointer<QWidget>> widgets{
        screen->header(),
        find<AppHeaderInfo>(QStringLiteral("network_groups.miners")),
        find<AppHeaderInfo>(QStringLiteral("network_groups.update")),
        find<UiButton>(QStringLiteral("network_groups.new")),
        find<UiButton>(QStringLiteral("network_groups.ranges_export")),
        find<UiMenuButton>(QStringLiteral("network_groups.list_menu")),
        barButton("miners_list.action_control.selected"),
        barButton("miners_list.action_control.select_all"),
        barButton("miners_list.action_control.commands"),
    };
    // All of them must have been found to begin with; a name that matched nothing would be null
    // here and be mistaken later for a deleted widget.
    ASSERT_THAT(widgets, testing::Each(testing::Ne(nullptr)));
    const QRectF footer = *cards->rowLayout(0).footer; // the card whose results come
    const QPoint menuAt =
        network_group_builders::footerGeometry(*cards->theme(), footer).menu.center().toPoint();
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, menuAt);
    // Goes through all widgets of the application, so the menu is found wherever it is parented,
    // and asks for visibility because a closed menu may still exist.
    const auto cardMenuShown = [] {
        const auto all = QApplication::allWidgets();
        return std::any_of(all.begin(), all.end(), [](const QWidget *widget) {
            return widget->objectName() == QStringLiteral("network_groups.range_remove_menu") &&
                   widget->isVisible();
        });
    };
    ASSERT_TRUE(waitUntil(cardMenuShown));
    for (int devices : {12, 40}) {
        list.notifyListeners();
        first->setSummary(scannedNow(devices));
        testing_support::spin(50ms); // anything deleted later is gone
    }
    EXPECT_TRUE(cardMenuShown());
    // One menu at a time: the interval's closes the card's.
    UiMenuButton *interval = find<AppHeaderInfo>(QStringLiteral("network_groups.update"))->menuButton();
    interval->controller()->show();
    ASSERT_TRUE(interval->popover()->isOpen());
    EXPECT_TRUE(waitUntil([&] { return !cardMenuShown(); }));
    // The same tick and result again, now with the interval's own menu open, and this time the
    // interval itself changes too. The header must show 40 and 5 h in the widgets it already has.
    list.notifyListeners();
    first->setSummary(scannedNow(40));
    list.setUpdateDuration(5h);
    testing_support::spin(50ms);
    EXPECT_THAT(widgets, testing::Each(testing::Ne(nullptr))) << "none made anew";
    EXPECT_EQ(
        find<AppHeaderInfo>(QStringLiteral("network_groups.miners"))->frame()->figure()->description().value,
        QStringLiteral("40"));
    EXPECT_EQ(
        find<AppHeaderInfo>(QStringLiteral("network_groups.update"))->frame()->figure()->description().value,
        QStringLiteral("5 h"));
    EXPECT_TRUE(interval->popover()->isOpen());

    // A press below the cards closes the menu. Ctrl+A selects both cards: select all goes;
    // Escape empties the selection and the bar leaves.
    // Through the window system, as a real press: the open menu sees it first.
    const QPoint below = cards->viewport()->mapTo(&window, QPoint(10, cards->viewport()->height() - 10));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, below);
    ASSERT_TRUE(waitUntil([&] { return !interval->popover()->isOpen() && !cardMenuShown(); }));
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));
    cards->setFocus();
    QTest::keyClick(cards, Qt::Key_A, Qt::ControlModifier);
    // With both cards selected there is nothing left to select, so the button goes, while the bar
    // stays and counts 2.
    EXPECT_FALSE(barButton("miners_list.action_control.select_all")->isVisible());
    EXPECT_THAT(selectionTexts(),
                testing::Contains(i18n::plural(QStringLiteral("miners_list.action_control.selected"), 2)));
    QTest::keyClick(cards, Qt::Key_Escape);
    // The bar is marked closed at once but stays visible while it moves out, so its disappearance
    // is waited for.
    EXPECT_FALSE(bar->isOpened());
    EXPECT_TRUE(waitUntil([&] { return !bar->isVisible(); }));
    EXPECT_THAT(widgets, testing::Each(testing::Ne(nullptr)));
}

// At 800 × 600, and in Russian at 110 % too, the header's totals of 110,000 devices read whole:
// the screen's titles give way to them.
TEST_F(GroupsScreenTest, TheHeadersTotalsReadWholeInANarrowWindow)
{
    NetworkGroupListController &list = screen->controller();
    list.addGroups({Farm(QStringLiteral("Big hall"), {}), Farm(QStringLiteral("Second hall"), {})});
    ASSERT_TRUE(waitUntil([&] { return list.model().size() == 2; }));
    // The header adds the groups up: 100000 and 10000 give the 110000 checked in the loop.
    list.model()[0]->setSummary(scannedNow(100000));
    list.model()[1]->setSummary(scannedNow(10000));
    window.resize(800, 600);
    // The navigator is resized by hand, as in the fixture's constructor; resizing the window alone
    // is not relied on.
    navigator->resize(window.size());
    for (const auto &[language, scale] : {std::pair{"en", 1.0}, std::pair{"ru", 1.1}}) {
        SCOPED_TRACE(language);
        app_language::choose(QString::fromLatin1(language), app_language::Remember::no);
        UiThemeProvider::at(&window)->controller()->setTheme(UiTheme::dark(scale));
        testing_support::spin(200ms);
        for (const char *name :
             {"network_groups.miners", "network_groups.unlocked", "network_groups.errors"}) {
            const auto *cell = find<AppHeaderInfo>(QString::fromLatin1(name));
            ASSERT_TRUE(cell) << name;
            const AppValueGroup *figure = cell->frame()->figure();
            // At least as wide as its size hint means the figure has the room its whole text asks
            // for. This is checked for each total in both languages, the second with the larger
            // scale.
            EXPECT_GE(figure->width(), figure->sizeHint().width()) << name;
            EXPECT_TRUE(figure->isVisible()) << name;
        }
        EXPECT_EQ(find<AppHeaderInfo>(QStringLiteral("network_groups.miners"))
                      ->frame()
                      ->figure()
                      ->description()
                      .value,
                  QStringLiteral("110000"));
    }
    // The language is set for the whole application, not for this window, so English is restored
    // for tests that compare literal English texts.
    app_language::choose(QStringLiteral("en"), app_language::Remember::no);
}
