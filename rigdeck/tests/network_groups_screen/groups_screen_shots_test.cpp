// Pictures of the groups screen for a person to look at (rigdeck/groups_shots/*.png in the
// build folder): the empty screen; groups never scanned, online and offline at 170 u2 and
// 240 u2 of window width, two of them selected, with the commands palette and the autoscan
// options; the refresh interval and list menus; a card's title under the pointer, a card dragged, a card's menu, the removal's confirmation, the editor merging two groups and the
// export columns; the group editor with a row that holds no range,
// with more rows scrolled under its pinned button bar (one selected, one switched off), and its
// unlock and time-out tabs.

#include "navigation/app_navigator.h"
#include "picture_checks.h"
#include "popover_button.h"
#include "screens/common/controllers/miners_list_link.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/dialogs/edit_group/edit_group.h"
#include "screens/common/dialogs/export_device_fields_dialog/export_device_fields_dialog.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_header_info.h"
#include "screens/network_groups_screen/network_groups_screen.h"
#include "screens/network_groups_screen/widgets/network_group_builders.h"
#include "screens/network_groups_screen/widgets/network_group_list_view.h"
#include "services/farms_service/farms_service.h"
#include "services/miners_task_service/miners_task_service.h"
#include "shell_scope.h"
#include "support/ui_scroll_bar_style.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/switcher/ui_switcher.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QTest>
#include <gmock/gmock.h>

using testing_support::waitUntil;

namespace {

// Whether `area` of the picture holds more than a plain fill: at least one pixel in a hundred
// differs from its most common colour (text, an outline, an icon).
bool drawnIn(const QImage &picture, const QRect &area)
{
    // Counts the pixels of each colour, then takes the most frequent colour as the fill, so the
    // check needs no knowledge of the theme's colours.
    QHash<QRgb, int> counts;
    // Clipped to the picture, since a widget may reach past the edge of what was grabbed. With
    // nothing left inside, the area counts as not drawn.
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    if (counts.isEmpty())
        return false;
    const QRgb fill = std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; })
                          ->first;
    const int others = testing_support::countPainted(picture, inside, QColor::fromRgb(fill));
    // One in a hundred without division: an area of 200 by 50 has 10000 pixels and needs 100 that
    // differ from the fill.
    return others * 100 >= inside.width() * inside.height();
}

// The widget of this name once one shows (a dialog's box shows once it has come in); null when
// none does.
QWidget *shownChild(const QWidget &root, const QString &name)
{
    // Stays null when the wait runs out, as the result of `waitUntil` is not looked at. `save`
    // turns a null into a failure that names the picture. If several widgets of the name are
    // visible, the last one found is returned.
    QWidget *shown = nullptr;
    waitUntil([&] {
        for (QWidget *child : root.findChildren<QWidget *>(name))
            if (child->isVisible())
                shown = child;
        return shown != nullptr;
    });
    return shown;
}

// Saves the picture of `widget` once it stops changing (slides, fades and layout passes are
// over), after checking that `shown`, the thing the picture is of, is on it and drawn.
void save(QWidget &widget, const QString &name, const QWidget *shown)
{
    // `isAncestorOf` is false for the widget itself, hence the separate comparison that lets a
    // dialog be its own subject. It is also false across windows, so a popover has to be saved
    // through its own window.
    ASSERT_TRUE(shown && (shown == &widget || widget.isAncestorOf(shown))) << name.toStdString();
    // In view, not only shown: a row that a scroll brings in may still stand below its area.
    ASSERT_TRUE(waitUntil([&] {
        return shown->isVisible() && shown->visibleRegion().contains(shown->rect().center());
    })) << name.toStdString()
        << " never came into view";
    // Grabs until the picture stays the same, so a running animation does not end up in the file.
    const QImage picture = testing_support::settled([&] { return widget.grab().toImage(); });
    // The subject's rectangle in the coordinates of the grabbed widget, needed to look for it in
    // the picture.
    const QRect area(shown->mapTo(&widget, QPoint(0, 0)), shown->size());
    ASSERT_TRUE(picture.rect().contains(area.center())) << name.toStdString() << " shows it outside";
    EXPECT_TRUE(drawnIn(picture, area)) << name.toStdString() << " shows it blank";
    // Creates missing parent folders too, and does no harm when the folder is already there.
    QDir().mkpath(QStringLiteral(RIGDECK_GROUPS_SHOTS_DIR));
    const QString path = QStringLiteral(RIGDECK_GROUPS_SHOTS_DIR "/") + name + QStringLiteral(".png");
    // The format follows from the .png ending. A fatal failure in this function ends this one
    // picture, and the test carries on with the next.
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
}

// Figures that fit together for a card. `scanned(1000, true)` gives 997 unlocked, 2 offline, 1
// with errors and 140500 TH/s; `scanned(12, false)` gives 9 unlocked, all 12 offline, no errors
// and no hashrate. `devices` must be at least 3, or the unlocked count goes below zero.
DevicesSummary scanned(int devices, bool online)
{
    DevicesSummary summary = DevicesSummary::empty();
    summary.deviceCount = devices;
    summary.unlockedCount = devices - 3;
    summary.offlineCount = online ? 2 : devices;
    summary.errorDevices = online ? 1 : 0;
    summary.hashrate = Hashrate(online ? 140.5 * devices : 0, HrMeasureEnum::tHs);
    // Set back from the present by 125 seconds, so the scan has the same age on whatever day the
    // pictures are taken.
    summary.lastScan = QDateTime::currentDateTimeUtc().addSecs(-125);
    summary.isOnline = online;
    return summary;
}

// Without a summary the group stands for one that was never scanned.
Farm farm(const QString &name, const char *first, const char *last,
          std::optional<DevicesSummary> summary = {}, std::optional<QString> description = {})
{
    return Farm(name,
                {IpAddressRange(DeviceIpAddress::fromAddress(QString::fromLatin1(first)),
                                DeviceIpAddress::fromAddress(QString::fromLatin1(last)))},
                {.description = std::move(description), .summary = std::move(summary)});
}

class GroupsScreenShots : public testing::Test {
protected:
    GroupsScreenShots()
    {
        // The groups screen needs the task service, so it is up before a test opens a window.
        MinersTaskService::initialize();
        QApplication::setStyle(new UiScrollBarStyle); // as the application has it
    }
    ~GroupsScreenShots() override
    {
        // The order matters: the saved navigator is forgotten before the window that holds it is
        // destroyed, and the services go after the window, since its screen still uses them while
        // it closes.
        RigdeckApp::saveNavigatorState(nullptr);
        window.reset();
        FarmsService::dispose();
        MinersTaskService::dispose();
    }

    // May be called several times in a test. Each call replaces the stored groups, the window, the
    // navigator and `screen`, so pointers taken from an earlier window must not be used
    // afterwards.
    void open(const QList<Farm> &farms, int width)
    {
        // Drops the service of the previous call, so that the groups are saved into a fresh one
        // before the new screen reads them.
        FarmsService::dispose();
        FarmsService::instance().saveFarms(farms);
        window = std::make_unique<QWidget>();
        const UiThemePtr theme = UiTheme::dark(1);
        new UiThemeProvider(window.get(), theme);
        QPalette colors = window->palette(); // the app screen's page under the screen
        colors.setColor(QPalette::Window, theme->colorScheme().bg().pageColor());
        window->setPalette(colors);
        window->setAutoFillBackground(true);
        window->resize(width, 700);
        navigator = new AppNavigator(window.get());
        // No layout manages the navigator, so it is given the window's size by hand before the
        // window shows.
        navigator->resize(window->size());
        RigdeckApp::saveNavigatorState(navigator);
        window->show();
        // Mouse and keyboard events and grabs need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(waitUntil([&] {
            // The navigator brings its screen in over the event loop. The cast gives null until
            // the groups screen is current, which also replaces the pointer left from an earlier
            // window.
            return (screen = qobject_cast<NetworkGroupsScreen *>(navigator->currentWidget())) != nullptr;
        }));
    }

    testing_support::ShellScope scope;
    std::unique_ptr<QWidget> window;
    AppNavigator *navigator = nullptr;
    NetworkGroupsScreen *screen = nullptr;
};

} // namespace

TEST_F(GroupsScreenShots, EmptyGroupsAndTheEditor)
{
    open({}, 1200);
    save(*window, QStringLiteral("empty"), screen);

    // One group for each state of a card: never scanned, online and offline. The range of "Main
    // hall" holds 3 * 256 + 232 = 1000 addresses, matching its 1000 devices, and the third name
    // tries the width of the title.
    const QList<Farm> farms{
        farm(QStringLiteral("Never scanned"), "198.18.0.1", "198.18.0.40", std::nullopt,
             QStringLiteral("Container B, second row")),
        farm(QStringLiteral("Main hall"), "10.10.0.1", "10.10.3.232", scanned(1000, true)),
        farm(QStringLiteral("A group with a thirty char name"), "10.20.0.1", "10.20.0.99",
             scanned(12, false)),
    };
    // 850 and 1200 pixels are the 170 and 240 u2 of the file's head, at 5 pixels to a u2. The wide
    // window comes last, and the steps after the loop go on in it with its two groups still
    // selected.
    for (const int width : {850, 1200}) {
        open(farms, width);
        save(*window, QStringLiteral("groups_%1").arg(width), screen->list()->viewport());
        screen->controller().model()[0]->setSelected(true);
        screen->controller().model()[2]->setSelected(true);
        const UiButton *commands = nullptr;
        ASSERT_TRUE(waitUntil([&] { // the action bar slides in
            // Looked up anew on each poll, since the button may not exist until the selection
            // brings the bar in.
            commands = window->findChild<UiButton *>(QStringLiteral("miners_list.action_control.commands"));
            return commands && commands->isVisible();
        }));
        save(*window, QStringLiteral("two_selected_%1").arg(width), commands);
    }

    // The palette for the two, then the autoscan options it opens.
    QTest::mouseClick(window->findChild<UiButton *>(QStringLiteral("miners_list.action_control.commands")),
                      Qt::LeftButton);
    // Dialogs are children of the window, so finding a route is how this test tells that one is
    // open, and finding none that it has closed.
    ASSERT_TRUE(waitUntil([&] { return window->findChild<UiDialogRoute *>() != nullptr; }));
    save(*window, QStringLiteral("palette"), window->findChild<UiDialogRoute *>());
    QTest::mouseClick(
        window->findChild<UiMenuListItem *>(QStringLiteral("network_groups.commands.commands.autoscan_name")),
        Qt::LeftButton);
    // The palette and the options are both dialog routes, so the presence of a route proves
    // nothing by itself. The palette's entry must be gone as well, or the picture could show the
    // closing palette.
    ASSERT_TRUE(waitUntil([&] {
        return window->findChild<UiMenuListItem *>(
                   QStringLiteral("network_groups.commands.commands.autoscan_name")) == nullptr &&
               window->findChild<UiDialogRoute *>() != nullptr;
    }));
    save(*window, QStringLiteral("autoscan_options"), window->findChild<UiDialogRoute *>());
    // The options are closed without a choice, and the wait makes sure that the next search for a
    // route finds the editor and not this dialog.
    QTest::keyClick(window->findChild<UiDialogRoute *>(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<UiDialogRoute *>() == nullptr; }));

    // Clears the selection left from the loop before the editor for a new group is opened.
    screen->controller().changeAllRangesSelectionStates(false);
    QTest::mouseClick(window->findChild<UiButton *>(QStringLiteral("network_groups.new")), Qt::LeftButton);
    // The sixth box is the last one typed into below, so its presence shows that the first row is
    // built.
    ASSERT_TRUE(waitUntil([&] { return window->findChild<UiInput *>(QStringLiteral("box6")) != nullptr; }));
    auto *dialog = window->findChild<UiDialogRoute *>();
    // A box takes the keyboard focus only in the active window, so the typing waits until the
    // dialog's window is active.
    dialog->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == dialog->window(); }));
    // The fifth box stays empty while the sixth is filled, which leaves the row without a valid
    // range: the state this picture is about.
    const char *boxes[] = {"10", "0", "1", "9", "", "5"};
    for (int i = 0; i < 6; ++i) {
        QLineEdit *box = window->findChild<UiInput *>(QStringLiteral("box%1").arg(i + 1))->lineEdit();
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(boxes[i]));
    }
    // Moves the focus out of the last box, so that the row is pictured after its editing has
    // ended.
    window->findChild<UiInput *>(QStringLiteral("group-name"))->lineEdit()->setFocus();
    save(*dialog, QStringLiteral("editor_invalid_row"), shownChild(*dialog, QStringLiteral("range-row1")));

    // Four more rows after the first make five, enough for the tab to scroll.
    for (int added = 0; added < 4; ++added)
        QTest::mouseClick(window->findChild<UiButton *>(QStringLiteral("add-ip-range")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<QWidget *>(QStringLiteral("range-row5")); }));
    // Looks the title up again on each call and waits for its row to show. The row number must be
    // one that exists, as the result is used without a check.
    const auto title = [&](int row) {
        return shownChild(*dialog, QStringLiteral("range-row%1").arg(row))
            ->findChild<UiButton *>(QStringLiteral("range-title"));
    };
    // Selecting a row brings up the button that switches it off, hence the wait before that button
    // is clicked.
    QTest::mouseClick(title(4), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<UiButton *>(QStringLiteral("common.disable")); }));
    QTest::mouseClick(window->findChild<UiButton *>(QStringLiteral("common.disable")), Qt::LeftButton);
    QTest::mouseClick(title(4), Qt::LeftButton); // deselected again, it stays switched off
    // Leaves row 5 selected next to row 4 switched off, so one picture shows both states.
    QTest::mouseClick(title(5), Qt::LeftButton);
    // The tab scrolls to the last row added.
    save(*dialog, QStringLiteral("editor_rows_scrolled"), title(5));

    QTest::mouseClick(window->findChild<UiButton *>(
                          QStringLiteral("network_groups.dialogs.edit_group.custom_password.title")),
                      Qt::LeftButton);
    // Turned on before the picture, so the tab is shown with the group's own methods in use.
    QTest::mouseClick(window->findChild<UiSwitcher *>(QStringLiteral("Own unlock methods for this group")),
                      Qt::LeftButton);
    save(*dialog, QStringLiteral("editor_unlock"),
         shownChild(*dialog, QStringLiteral("Own unlock methods for this group")));
    QTest::mouseClick(window->findChild<UiButton *>(
                          QStringLiteral("network_groups.dialogs.edit_group.custom_timeout.title")),
                      Qt::LeftButton);
    // The dialog is its own subject here: the check is that the dialog as a whole is drawn, not
    // that a certain field is in view.
    save(*dialog, QStringLiteral("editor_timeouts"), dialog);
}

namespace {

// The miners list as the export dialog sees it.
class ListedDevices : public MinersListLink {
public:
    void refreshMinerList() override { }
    // A fixed count gives the dialog a number to show without a real miners list. The other two
    // calls do nothing, and the export finishes at once.
    int visibleDeviceCount() const override { return 12; }
    QCoro::Task<void> exportMinersList(DeviceColumnsConfiguration &) override { co_return; }
};

} // namespace

TEST_F(GroupsScreenShots, TheCardMenuTheRemovalTheMergeAndTheExportColumns)
{
    // Two groups are the least this test can do with: the drag needs a second card to hover over,
    // and the merge takes the whole list.
    open({farm(QStringLiteral("Main hall"), "10.10.0.1", "10.10.3.232", scanned(1000, true)),
          farm(QStringLiteral("Container B"), "10.20.0.1", "10.20.0.99", scanned(12, false))},
         1200);
    NetworkGroupListView *cards = screen->list();
    const double u2 = cards->theme()->size().u2();
    // The refresh interval menu and the list menu of the header.
    UiMenuButton *interval =
        window->findChild<AppHeaderInfo *>(QStringLiteral("network_groups.update"))->menuButton();
    // Opened through its controller and not by a click, so no pointer is left over the header.
    interval->controller()->show();
    ASSERT_TRUE(waitUntil([&] { return interval->popover()->isOpen(); }));
    // The menu is pictured through the window it stands in, which need not be the test's window.
    save(*interval->popover()->menu()->window(), QStringLiteral("interval_menu"),
         interval->popover()->menu());
    interval->controller()->hide();
    // The first popover must be closed before the next one opens, or it could still be in the
    // picture.
    ASSERT_TRUE(waitUntil([&] { return !interval->popover()->isOpen(); }));
    auto *listMenu = window->findChild<UiMenuButton *>(QStringLiteral("network_groups.list_menu"));
    listMenu->controller()->show();
    ASSERT_TRUE(waitUntil([&] { return listMenu->popover()->isOpen(); }));
    save(*listMenu->popover()->menu()->window(), QStringLiteral("list_menu"), listMenu->popover()->menu());
    listMenu->controller()->hide();
    ASSERT_TRUE(waitUntil([&] { return !listMenu->popover()->isOpen(); }));

    // The pointer over the first card's title, then that card lifted by its handle and held
    // over the second.
    const QRectF title = network_group_builders::titleRect(*cards->theme(), *cards->rowLayout(0).header,
                                                           *screen->controller().model().front());
    QTest::mouseMove(cards->viewport(), title.center().toPoint());
    save(*window, QStringLiteral("card_title_pointed"), cards->viewport());
    const auto at = network_group_builders::cardGeometry(*cards->theme(), cards->rowRect(0));
    // Press and move without a release: the card stays lifted while the picture is taken. 17 u2 is
    // 85 pixels at 5 pixels to a u2, far enough to start the drag and bring the card over the
    // second one.
    QTest::mousePress(cards->viewport(), Qt::LeftButton, {}, at.handle.center().toPoint());
    QTest::mouseMove(cards->viewport(), at.handle.center().toPoint() + QPoint(0, int(17 * u2)));
    save(*window, QStringLiteral("card_dragged"), cards->viewport());
    // Let go at the point where the drag began and not over the second card, so the drag ends
    // where it started and the steps below go on with the card in row 0.
    QTest::mouseRelease(cards->viewport(), Qt::LeftButton, {}, at.handle.center().toPoint());
    const QRectF footer = *cards->rowLayout(0).footer;
    // The menu button is a painted part of the footer, so it is hit by position: 61 u2, or 305
    // pixels, from the footer's left edge. A change to the footer's layout has to be followed
    // here, or the wait below runs out.
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                      QPoint(int(footer.left() + 61 * u2), int(footer.center().y())));
    QWidget *remove = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The menu may stand in a window of its own, so the search goes through the application's
        // widgets and not just the test window's children. Hidden widgets of the same name are
        // passed over.
        for (QWidget *widget : QApplication::allWidgets())
            if (widget->objectName() == QStringLiteral("network_groups.range_remove_menu") &&
                widget->isVisible())
                remove = widget;
        return remove != nullptr;
    }));
    save(*remove->window(), QStringLiteral("card_menu"), remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<UiDialogRoute *>() != nullptr; }));
    save(*window, QStringLiteral("confirm_remove"), window->findChild<UiDialogRoute *>());
    // Escape turns the removal down, so both groups are still there for the merge.
    QTest::keyClick(window->findChild<UiDialogRoute *>(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<UiDialogRoute *>() == nullptr; }));

    // The coroutine runs up to its wait for the dialog and then hands control back, which lets the
    // test go on while the dialog is open. The list is a parameter and not a capture: the lambda
    // object is gone after this statement, while parameters live on in the coroutine's frame.
    [](NetworkGroupListController &list) -> QCoro::Task<void> {
        // Passing the whole list makes this the editor for merging, here of both groups.
        auto dialog = showEditGroupDialog(list, list.model());
        co_await std::move(dialog);
    }(screen->controller());
    ASSERT_TRUE(waitUntil([&] { return window->findChild<UiDialogRoute *>() != nullptr; }));
    save(*window, QStringLiteral("editor_merge"), window->findChild<UiDialogRoute *>());
    QTest::keyClick(window->findChild<UiDialogRoute *>(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<UiDialogRoute *>() == nullptr; }));

    // The dialog's coroutine keeps a reference to this object, so it must outlive the dialog. The
    // wait at the end of the test sees to that.
    ListedDevices devices;
    [](ListedDevices &devices) -> QCoro::Task<void> {
        auto dialog = showExportDeviceFieldsDialog(devices);
        co_await std::move(dialog);
    }(devices);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<UiDialogRoute *>() != nullptr; }));
    save(*window, QStringLiteral("export_columns"), window->findChild<UiDialogRoute *>());
    // Closes the dialog without an export. The wait that follows keeps `devices` alive until the
    // route is gone.
    QTest::keyClick(window->findChild<UiDialogRoute *>(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<UiDialogRoute *>() == nullptr; }));
}
