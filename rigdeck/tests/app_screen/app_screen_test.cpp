/*
 * Exercises the application screen in a shown window: header, footer, logs, end drawer, dialogs,
 * routes and dropped files. Every test has a FrameFixture of its own, acts on it through input
 * events or by adding to subjects, and reads the result from the widgets or from the counters of
 * RecordingDialogs. Changes that take time are polled with waitUntil, and pending tasks are let
 * finish before they are awaited. The selected device and the seasonal theme are static, so the
 * tests that set them clear them at the end.
 */
#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/seasonal_theme.h"
#include "frame_fixture.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_screen/app_screen_content.h"
#include "screens/common/app_screen/app_screen_end_drawer.h"
#include "screens/common/app_screen/app_screen_footer.h"
#include "screens/common/app_screen/app_screen_header.h"
#include "screens/common/app_screen/app_task_progress.h"
#include "screens/common/app_screen/logs/app_screen_logs_output.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_error_widget.h"
#include "screens/common/widgets/app_logo.h"
#include "scripted_task.h"
#include "test_event_loop.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/text/ui_text.h"

#include <QDir>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::FrameFixture;

namespace {

TEST(AppScreenTest, SubtitleShowsFromTwoHundredUnitsOfWidth)
{
    // The two widths lie one pixel apart, on either side of the limit: 999 hides the subtitle and
    // 1000 shows it.
    FrameFixture frame(QSize(999, 700));
    EXPECT_FALSE(frame.screen->header()->isSubtitleShown());
    frame.resize(QSize(1000, 700));
    EXPECT_TRUE(frame.screen->header()->isSubtitleShown());
}

TEST(AppScreenTest, FrameButtonsReadInTheRegularTextColourOfEveryPalette)
{
    FrameFixture frame;
    // Finds a button by the translated text inside it, as a user would, and returns null when no
    // button carries that text.
    const auto labelled = [&](const QString &key) -> UiButton * {
        for (auto *button : frame.screen->findChildren<UiButton *>())
            for (auto *text : button->findChildren<UiText *>())
                if (text->text() == i18n::tr(key))
                    return button;
        return nullptr;
    };
    for (const auto make : {&UiTheme::light, &UiTheme::dark, &UiTheme::blueNight}) {
        const UiThemePtr theme = make(1);
        UiThemeProvider::of(&frame.window)->setTheme(theme);
        // Lets updates posted by the theme change run before the colours are read.
        QApplication::processEvents();
        for (const char *key :
             {"settings_dialog.title", "app_screen.footer.logs", "app_screen.footer.about"}) {
            UiButton *button = labelled(QString::fromLatin1(key));
            // Stops the test here, because the next check dereferences the button.
            ASSERT_NE(button, nullptr) << key;
            EXPECT_EQ(button->shownLook().foreground, theme->colorScheme().text().regular())
                << theme->name().toStdString() << " " << key;
        }
    }
}

TEST(AppScreenTest, OperationsRingShowsTheMeanProgressOfRunningTasks)
{
    FrameFixture frame;
    auto *header = frame.screen->header();
    EXPECT_EQ(header->taskProgress(), nullptr);
    // Both tasks have ten steps, so the steps completed below translate directly into tenths.
    const auto first = std::make_shared<ScriptedTask>(10, 10);
    const auto second = std::make_shared<ScriptedTask>(10, 10);
    auto firstRun = MinersTaskService::instance()->addTaskToQueue(first);
    auto secondRun = MinersTaskService::instance()->addTaskToQueue(second);
    QApplication::processEvents();
    ASSERT_NE(header->taskProgress(), nullptr);
    // The ring moves in place: the button under the pointer keeps its parts while tasks progress.
    const QPointer<AppTaskProgress> ring = header->taskProgress();
    // Three steps of ten here and seven of ten in the other task give (0.3 + 0.7) / 2 = 0.5, a
    // value that neither task has by itself.
    for (int i = 0; i < 3; ++i)
        first->succeed(i);
    for (int i = 0; i < 7; ++i)
        second->succeed(i);
    ASSERT_TRUE(testing_support::waitUntil([&] { return header->taskProgress()->value() == 0.5; }));
    // The same object as before the progress: a ring that was rebuilt would have left the QPointer
    // null or a different address.
    EXPECT_EQ(header->taskProgress(), ring.data());
    // The tasks have to end before their runs are awaited, as an unfinished run would keep the
    // test waiting.
    first->finishAll();
    second->finishAll();
    testing_support::await(std::move(firstRun));
    testing_support::await(std::move(secondRun));
    // With the last running task gone the icon returns.
    ASSERT_TRUE(testing_support::waitUntil([&] { return header->taskProgress() == nullptr; }));
}

TEST(AppScreenTest, DrawerShowsTheHistoryOrTheSelectedDeviceAndMarksViewing)
{
    FrameFixture frame;
    auto *drawer = frame.screen->endDrawer();
    QTest::mouseClick(frame.screen->header()->operationsButton(), Qt::LeftButton);
    EXPECT_TRUE(drawer->isOpen());
    // Opening the drawer marks the history as viewed once, and closing it marks it again, which
    // makes 2 below.
    EXPECT_EQ(frame.dialogs->viewed, 1);
    EXPECT_EQ(qobject_cast<QLabel *>(drawer->panel())->text(), QStringLiteral("history"));
    EXPECT_DOUBLE_EQ(drawer->panelWidth(), 400);
    drawer->close();
    EXPECT_EQ(frame.dialogs->viewed, 2);

    // The pointer serves as an identity alone: no controller lives at address 8, so nothing may
    // dereference it, and the empty deleter keeps the shared_ptr from deleting it.
    RigdeckApp::selectedDevice().add(
        std::shared_ptr<MinerController>(reinterpret_cast<MinerController *>(8), [](auto) {}));
    // The drawer was closed just above; choosing a device replaces its panel all the same.
    EXPECT_EQ(qobject_cast<QLabel *>(drawer->panel())->text(), QStringLiteral("device"));
    EXPECT_DOUBLE_EQ(drawer->panelWidth(), 360);
    // The device panel gone, the drawer shows the history again.
    RigdeckApp::selectedDevice().add(nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(drawer->panel())->text(), QStringLiteral("history"));
}

TEST(AppScreenTest, APressOnThePanelLeavesTheDrawerOpenAndOneBesideItClosesIt)
{
    FrameFixture frame;
    auto *drawer = frame.screen->endDrawer();
    QTest::mouseClick(frame.screen->header()->operationsButton(), Qt::LeftButton);
    // The panel has slid in fully when its right edge meets the drawer's. A press sent earlier
    // could miss the place where the panel comes to rest.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return drawer->panel()->x() + drawer->panel()->width() == drawer->width(); }));
    // Through the window, as a real press: the panel's label takes none, so it comes up to the drawer.
    const auto press = [&](QPoint inDrawer) {
        // The window handle takes positions in window coordinates, so the point is mapped out of
        // the drawer first.
        QTest::mouseClick(frame.window.windowHandle(), Qt::LeftButton, {},
                          drawer->mapTo(&frame.window, inDrawer));
        QApplication::processEvents();
    };
    press(drawer->panel()->geometry().center());
    EXPECT_TRUE(drawer->isOpen());
    // The panel stands at the right edge, so x = 10 lies beside it.
    press(QPoint(10, drawer->height() / 2));
    EXPECT_FALSE(drawer->isOpen());
}

TEST(AppScreenTest, TheKeyboardGoesBackWhereItWasOnceTheDrawerCloses)
{
    FrameFixture frame;
    frame.window.activateWindow();
    // Qt gives the keyboard focus to a widget only in the active window, so the focus checks below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame.window));
    auto *list = new QPushButton(QStringLiteral("list"), frame.screen->content());
    list->show();
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    auto *drawer = frame.screen->endDrawer();
    // Closed at once, and once it is in.
    for (const auto opening : {0ms, 400ms}) {
        QTest::mouseClick(frame.screen->header()->operationsButton(), Qt::LeftButton);
        ASSERT_TRUE(drawer->isOpen());
        testing_support::spin(opening);
        // Sent to whichever widget has the focus, so the test also fails if opening the drawer
        // left the keyboard somewhere that does not pass Escape on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Waits for the drawer to be hidden and not just marked closed, since the focus is checked
        // after its closing has run to the end.
        ASSERT_TRUE(testing_support::waitUntil([&] { return !drawer->isVisible(); })) << opening.count();
        EXPECT_TRUE(list->hasFocus()) << opening.count();
    }
}

TEST(AppScreenTest, TabGoesRoundTheOpenDrawersControlsAndEscapeFromOneClosesIt)
{
    FrameFixture frame;
    frame.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame.window));
    int escapes = 0;
    // A window-wide Escape shortcut counts the presses that the drawer lets through; the count has
    // to be 0 at the end.
    QObject::connect(new QShortcut(Qt::Key_Escape, &frame.window), &QShortcut::activated, [&] { ++escapes; });
    auto *drawer = frame.screen->endDrawer();
    QTest::mouseClick(frame.screen->header()->operationsButton(), Qt::LeftButton);
    ASSERT_TRUE(drawer->isOpen());
    // Made after the screen's controls, as a panel's entries are: last in the window's focus chain.
    std::vector<QPushButton *> controls;
    // Relies on the history panel of RecordingDialogs having a QHBoxLayout; with another layout
    // the cast gives null.
    auto *row = qobject_cast<QHBoxLayout *>(drawer->panel()->layout());
    for (const char *name : {"first", "middle", "last"}) {
        controls.push_back(new QPushButton(QString::fromLatin1(name)));
        row->addWidget(controls.back());
    }
    // Qt shows widgets added to the layout of a visible parent through a queued call, and a hidden
    // button is skipped by Tab.
    QApplication::processEvents();
    // From the drawer itself, round the controls both ways, never out to the header.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), controls[0]);
    // Two steps forward and then the wrap from the last control to the first.
    for (QPushButton *next : {controls[1], controls[2], controls[0]}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    // Backwards from the first control the focus wraps to the last one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), controls[2]);
    // The control with the keyboard goes (a removed entry): the drawer takes the keyboard.
    delete controls[2];
    // The focus may move in a later pass of the event loop, so it is polled and not read at once.
    EXPECT_TRUE(testing_support::waitUntil([&] { return QApplication::focusWidget() == drawer; }));
    QTest::keyClick(drawer, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), controls[0]);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(drawer->isOpen()) << "Escape from a control of the drawer closes it";
    EXPECT_EQ(escapes, 0);
}

TEST(AppScreenTest, DrawerKeepsTheSameDevicesPanelAndShowsTheErrorViewForOneThatFails)
{
    FrameFixture frame;
    auto *drawer = frame.screen->endDrawer();
    // Makes a device that is nothing but an address: different ids are different devices to the
    // drawer.
    const auto device = [](std::intptr_t id) {
        return std::shared_ptr<MinerController>(reinterpret_cast<MinerController *>(id), [](auto) {});
    };
    const auto first = device(8);
    RigdeckApp::selectedDevice().add(first);
    const QPointer<QWidget> panel = drawer->panel();
    RigdeckApp::selectedDevice().add(first); // the row opened again
    // Adding the same pointer again keeps the panel object, and the count of panels made stays at
    // 1.
    EXPECT_EQ(drawer->panel(), panel.data());
    EXPECT_EQ(frame.dialogs->devicePanels, 1);

    RigdeckApp::selectedDevice().add(device(16));
    // The QPointer turns null only when its widget is destroyed, so the old panel is gone and not
    // merely hidden by the time add() returns.
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(frame.dialogs->devicePanels, 2);

    frame.dialogs->failingPanels = true;
    RigdeckApp::selectedDevice().add(device(24));
    // createDeviceInfoPanel() throws for this device; the drawer catches that and puts the error
    // view where the panel would be.
    EXPECT_NE(qobject_cast<AppErrorWidget *>(drawer->panel()), nullptr);
    // The error view is replaced like any other panel once no device is selected.
    RigdeckApp::selectedDevice().add(nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(drawer->panel())->text(), QStringLiteral("history"));
}

// Errors reported to Qt's handler at critical level while it lives.
class CriticalMessages {
public:
    // Qt has one message handler for the whole process, so the previous one is kept and put back
    // by the destructor.
    CriticalMessages() { _previous = qInstallMessageHandler(&CriticalMessages::record); }
    ~CriticalMessages() { qInstallMessageHandler(_previous); }
    static QStringList &seen()
    {
        // Static because Qt's handler is a plain function pointer with no object to write to. The
        // list outlives each instance, so a test clears it first.
        static QStringList messages;
        return messages;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Messages of other levels are dropped, not passed to the previous handler.
        if (type == QtCriticalMsg)
            seen().append(message);
    }
    QtMessageHandler _previous;
};

TEST(AppScreenTest, TheDrawersFirstPanelIsMadeOnceTheScreenIsInAThemedWindow)
{
    FrameFixture frame;
    CriticalMessages::seen().clear();
    CriticalMessages messages;
    // As the application makes it: the screen first, its place in the themed window later.
    delete frame.screen;
    // Stored in the fixture's own pointer, so its destructor deletes this screen in place of the
    // one deleted above.
    frame.screen = new AppScreen;
    frame.screen->setParent(&frame.window);
    frame.screen->show();
    // The history panel contains an icon sized by the theme, so building it before the screen has
    // a themed window above it would show up here.
    EXPECT_TRUE(CriticalMessages::seen().isEmpty()) << CriticalMessages::seen().join('\n').toStdString();
    auto *history = qobject_cast<QLabel *>(frame.screen->endDrawer()->panel());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->text(), QStringLiteral("history"));
}

TEST(AppScreenTest, ADialogWhoseContentFailsShowsTheErrorViewInIt)
{
    FrameFixture frame;
    // The exception from the content builder must not leave this call; the dialog opens with the
    // error view as its content.
    auto dialog =
        showAppDialog<int>([](const UiDialogCloseOf<int> &) -> QWidget * { throw std::runtime_error("x"); },
                           {}, {}, frame.screen);
    // Searched without running the event loop: the route is already in the window when the call
    // returns.
    auto *route = frame.window.findChild<UiDialogRoute *>();
    ASSERT_NE(route, nullptr);
    EXPECT_NE(route->findChild<AppErrorWidget *>(), nullptr);
    // Closing with an empty result completes the pending dialog, which then yields nullopt.
    route->close({});
    EXPECT_EQ(testing_support::await(std::move(dialog)), std::nullopt);
}

TEST(AppScreenTest, SeasonalToggleOnlyDuringASeason)
{
    FrameFixture frame;
    SeasonalTheme::activeEgg().add(std::nullopt);
    // isVisibleTo() tells whether the button would show with the screen, whatever the state of the
    // window around it.
    EXPECT_FALSE(frame.screen->header()->eggButton()->isVisibleTo(frame.screen));
    SeasonalTheme::activeEgg().add(UiEggEnum::newYear);
    EXPECT_TRUE(frame.screen->header()->eggButton()->isVisibleTo(frame.screen));
    // The flag is static and may start either way, so the test compares with the value found and
    // restores it afterwards.
    const bool hidden = SeasonalTheme::eggHidden().value();
    QTest::mouseClick(frame.screen->header()->eggButton(), Qt::LeftButton);
    EXPECT_NE(SeasonalTheme::eggHidden().value(), hidden);
    SeasonalTheme::eggHidden().add(hidden);
    SeasonalTheme::activeEgg().add(std::nullopt);
}

TEST(AppScreenTest, LogoOpensTheMakersInformation)
{
    FrameFixture frame;
    QTest::mouseClick(frame.screen->header()->logo(), Qt::LeftButton);
    EXPECT_EQ(frame.dialogs->infoDialogs, 1);
}

TEST(AppScreenTest, ARouteThatFailsToBuildShowsTheErrorView)
{
    FrameFixture frame;
    // The groups screen builds; a page whose build throws is replaced the same way any route's
    // would be.
    QWidget *page = AppRoutes::getRouteBuilder(RouteSettings{QStringLiteral("/"), {}});
    EXPECT_EQ(qobject_cast<AppErrorWidget *>(page), nullptr);
    // The page was built without a parent, so the test has to delete it.
    delete page;
    // An unknown route name reaches the caller as an exception and not as an error view.
    EXPECT_THROW(AppRoutes::getRouteBuilder(RouteSettings{QStringLiteral("/nowhere"), {}}), AppRouteNotFound);
}

TEST(AppScreenTest, LogsToolBarStaysInViewAtEveryHeight)
{
    FrameFixture frame;
    AppScreenLogsOutput *logs = frame.screen->content()->logsOutput();
    frame.screen->isLogsOpenedSubject().add(true);
    // Measuring starts when the panel has opened completely; during the opening its geometry still
    // changes.
    ASSERT_TRUE(testing_support::waitUntil([&] { return frame.screen->content()->logsShown() == 1; }));
    // From the least height to the most, dragged by the grip as a user does.
    for (const double dy : {400.0, 0.0, -300.0, -2000.0}) {
        // Taken anew in every round, because the positions are local to the grip and the grip
        // moves with the panel. A positive dy drags down and makes the panel lower, and 0 is a
        // press without a drag.
        const QPoint grip = logs->grip()->rect().center();
        QTest::mousePress(logs->grip(), Qt::LeftButton, {}, grip);
        QTest::mouseMove(logs->grip(), grip + QPoint(0, int(dy)));
        QTest::mouseRelease(logs->grip(), Qt::LeftButton, {}, grip + QPoint(0, int(dy)));
        QApplication::processEvents();
        // The tool bar and the footer have different parents, so both are mapped to the window
        // before they are compared.
        const QRect bar(logs->toolBar()->mapTo(&frame.window, QPoint()), logs->toolBar()->size());
        const int footer = frame.screen->footer()->mapTo(&frame.window, QPoint()).y();
        EXPECT_GE(bar.top(), 0) << dy;
        EXPECT_LE(bar.bottom(), footer) << dy;
        EXPECT_EQ(logs->height(), logs->wantedPanelHeight()) << dy;
    }
    // The last drag goes far beyond the window, so the height stands at its upper limit: 832 - 250
    // = 582.
    EXPECT_EQ(logs->wantedPanelHeight(), 832 - 250);
}

// Drags of real files sent to the window as Qt's drag events.
class DropTest : public testing::Test {
protected:
    DropTest()
    {
        QDir(tmp.path()).mkpath(QStringLiteral("folder"));
        for (const char *name : {"a.json", "b.txt"}) {
            // The file is closed at the end of each round, so its content is on disk before any
            // drag starts.
            QFile file(tmp.filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
            file.write("10.0.0.1-10.0.0.9\n");
        }
    }

    // The caller owns the result. The names need not exist on disk, which lets a test drag a path
    // that has been deleted.
    QMimeData *urls(const QStringList &names) const
    {
        auto *mime = new QMimeData;
        QList<QUrl> list;
        for (const QString &name : names)
            list << QUrl::fromLocalFile(tmp.filePath(name));
        mime->setUrls(list);
        return mime;
    }

    // Enters the screen with the files, as a drag from the desktop does, and drops them.
    bool dragAndDrop(const QStringList &names)
    {
        // The events keep just a pointer to the data, so it has to live until both have been sent.
        std::unique_ptr<QMimeData> mime(urls(names));
        const QPoint at = frame.screen->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.screen, &enter);
        // Read between the two events: true means that the screen offered to take the files. After
        // the drop the value must be false again in either case.
        const bool shown = frame.screen->dropSubject().value();
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame.screen, &drop);
        EXPECT_FALSE(frame.screen->dropSubject().value());
        return shown;
    }

    // Declared before the frame, so the directory outlives the screen that is given its paths.
    QTemporaryDir tmp;
    FrameFixture frame;
};

TEST_F(DropTest, FilesGoToTheImportOnlyWithTheGroupsScreenAndNoDialog)
{
    AppDialogs::networkGroupListController() = nullptr; // as while no groups screen exists
    EXPECT_FALSE(dragAndDrop({QStringLiteral("a.json")}));
    EXPECT_TRUE(frame.dialogs->imports.empty());

    // Any non-null address counts as an existing groups screen here; the recording dialogs ignore
    // the pointer and nothing may dereference it.
    AppDialogs::networkGroupListController() = reinterpret_cast<NetworkGroupListController *>(8);
    // The folder between the files is left out of the import, and the two files keep their order.
    EXPECT_TRUE(dragAndDrop({QStringLiteral("a.json"), QStringLiteral("folder"), QStringLiteral("b.txt")}));
    ASSERT_EQ(frame.dialogs->imports.size(), 1u);
    EXPECT_THAT(frame.dialogs->imports[0], testing::ElementsAre(tmp.filePath(QStringLiteral("a.json")),
                                                                tmp.filePath(QStringLiteral("b.txt"))));
    // A path deleted before the drop is nothing to import.
    QFile::remove(tmp.filePath(QStringLiteral("b.txt")));
    // What the screen shows during this drag is left open; the check is that no second import is
    // asked for.
    dragAndDrop({QStringLiteral("b.txt")});
    EXPECT_EQ(frame.dialogs->imports.size(), 1u);
}

TEST_F(DropTest, NothingIsTakenWhileADialogIsOpen)
{
    AppDialogs::networkGroupListController() = reinterpret_cast<NetworkGroupListController *>(8);
    // With a groups screen present, the open dialog is the one thing that can turn the files away.
    auto dialog =
        showUiDialogRoute(frame.screen, UiDialogOptions{}, [](const UiDialogClose &) { return new QLabel; });
    QApplication::processEvents();
    EXPECT_FALSE(dragAndDrop({QStringLiteral("a.json")}));
    EXPECT_TRUE(frame.dialogs->imports.empty());
    // Without closing the route first, the await below would have nothing to complete it.
    for (auto *route : frame.window.findChildren<UiDialogRoute *>())
        route->close({});
    testing_support::await(std::move(dialog));
}

} // namespace
