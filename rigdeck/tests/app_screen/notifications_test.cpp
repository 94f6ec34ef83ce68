/*
 * Checks notifications from the choice of their timeout to the cards on a real screen: pausing,
 * stacking, scrolling, keyboard focus and the way to the history drawer. A test adds a
 * notification to the global service, and the screen's notificator makes the card, which `cardOf`
 * then looks up. Cards move and close over time, so geometry is read after `shown()` reaches 1.0,
 * and the removal of cards is awaited. The last tests replace the screen itself and check that
 * cards follow the screen that is alive. A timeout of 0 ms is used wherever a card must not close
 * by itself.
 */
#include "frame_fixture.h"
#include "models/miner/miner.h"
#include "models/notification_service/task_notifications.h"
#include "models/tasks/implementations/unlock_task.h"
#include "screens/common/app_screen/app_screen_end_drawer.h"
#include "screens/common/notifications/app_notification_renderer.h"
#include "screens/common/notifications/ui_notificator.h"
#include "screens/common/widgets/app_header_info.h"
#include "services/miner_factory/miner_factory.h"
#include "services/settings_service/settings_service.h"
#include "test_event_loop.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog.h"
#include "ui_components/dialog/ui_dialog_route.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::FrameFixture;

namespace {

TEST(NotificationTimeoutTest, OwnThenCardDefaultThenSettingsThenNone)
{
    // The settings hold 5 seconds for information and 0 for errors; warnings have no entry at all,
    // which the last case needs.
    AppSettings settings = AppSettings::defaults();
    settings.notifications.autoHideTimeouts = {{NotificationTypeEnum::information, 5},
                                               {NotificationTypeEnum::error, 0}};
    // Has to exist before the cases run: `resolveTimeout` is given no settings and finds these by
    // itself.
    testing_support::EngineScope engine(settings);
    struct Case {
        std::shared_ptr<AppNotification> notification;
        // An empty optional means that the card has no default, which differs from a default of
        // zero.
        std::optional<std::chrono::milliseconds> cardDefault;
        std::chrono::milliseconds timeout;
    };
    // The first value present wins, and zero counts as present: the success card with its own 0 ms
    // keeps it despite the default of 7500 ms. With neither of the two, the entry of 5 in the
    // settings gives 5 s, and a missing entry gives 0 ms.
    const Case cases[] = {
        {std::make_shared<WarningNotification>("w", nullptr, 10s), std::nullopt, 10s},
        {std::make_shared<SuccessNotification>("s", nullptr, 0ms), 7500ms, 0ms},
        {std::make_shared<SuccessNotification>("s"), 7500ms, 7500ms},
        {std::make_shared<AppNotification>("i", nullptr, NotificationTypeEnum::information), std::nullopt,
         5s},
        {std::make_shared<ErrorNotification>("e"), std::nullopt, 0ms},
        {std::make_shared<WarningNotification>("w"), std::nullopt, 0ms}, // a type the settings lack
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppNotificationContainer::resolveTimeout(*c.notification, c.cardDefault), c.timeout)
            << c.notification->message().toStdString();
}

class NotificationCardsTest : public testing::Test {
protected:
    // The card is looked up right after the notification is added, without running the event loop.
    // The result is null if no card was made, so a test should check it before use.
    AppNotificationContainer *post(std::shared_ptr<AppNotification> notification)
    {
        NotificationService::instance().add(notification);
        return frame.screen->notificator()->cardOf(notification);
    }
    // Counts what the service lists, not the cards on the screen; a closing card leaves the list
    // only later.
    static size_t listed() { return NotificationService::instance().notifications().size(); }

    FrameFixture frame;
};

TEST_F(NotificationCardsTest, HoverPausesAndLeavingRestartsTheFullTimeout)
{
    auto *card = post(std::make_shared<WarningNotification>("w", nullptr, 10s));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isAutoCloseRunning());
    // The events are sent straight to the card, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(card, &enter);
    EXPECT_FALSE(card->isAutoCloseRunning());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    EXPECT_TRUE(card->isAutoCloseRunning());
    EXPECT_EQ(card->autoCloseTimeout(), 10s);
    // The bound is below 10000 because real time goes on between the restart and this check.
    EXPECT_GT(card->autoCloseRemainingMs(), 9000);
}

TEST_F(NotificationCardsTest, OverlayComesWithTheFirstCardAndGoesWithTheLast)
{
    // No overlay exists until there is a card to lie on it.
    EXPECT_EQ(frame.screen->notificator()->overlay(), nullptr);
    // With 0 ms neither card closes by itself, so each removal below comes from the test.
    auto *first = post(std::make_shared<SuccessNotification>("a", nullptr, 0ms));
    auto *second = post(std::make_shared<SuccessNotification>("b", nullptr, 0ms));
    EXPECT_NE(frame.screen->notificator()->overlay(), nullptr);
    // Newest at the bottom, 20 u2 above the window's edge once in place.
    ASSERT_TRUE(testing_support::waitUntil([&] { return second->shown() == 1.0; }));
    // Cards stack downwards: the older one ends above the top of the newer one. `QRect::bottom()`
    // is the last row inside, hence the 1 added for the edge.
    EXPECT_LT(first->geometry().bottom(), second->geometry().top());
    EXPECT_EQ(second->geometry().bottom() + 1, frame.window.height() - 100);
    // Closing twice removes once.
    first->close();
    first->close();
    // The notification leaves the list after the card has closed, so the count is awaited. It has
    // to stop at 1, with the second card still standing.
    ASSERT_TRUE(testing_support::waitUntil([&] { return listed() == 1u; }));
    EXPECT_NE(frame.screen->notificator()->overlay(), nullptr);
    QTest::mouseClick(second->findChild<UiButton *>(QStringLiteral("close")), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return listed() == 0u; }));
    // The overlay may go later than the last list entry, so it gets a wait of its own.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return frame.screen->notificator()->overlay() == nullptr; }));
    // A new card brings the overlay back after it has been taken away.
    post(std::make_shared<SuccessNotification>("c", nullptr, 0ms));
    EXPECT_NE(frame.screen->notificator()->overlay(), nullptr);
}

TEST_F(NotificationCardsTest, ATaskCardOfSimulatedDevicesLeadsToTheHistory)
{
    // Ten simulated devices, one of a family without a repository: 1 failure in 10.
    const MinerFactory records(frame.scope.engine->settingsService);
    MinersTask::Miners miners;
    // The device at index 4 gets the unknown vendor and is the one that fails, which makes the
    // task end with errors but not fail as a whole.
    for (int i = 0; i < 10; ++i)
        miners.push_back(records.make(Farm(QStringLiteral("fleet"), {}),
                                      DeviceIpAddress::fromIpCode(0xC6120001 + i), 0,
                                      i == 4 ? FirmwareVendorEnum::unknown : FirmwareVendorEnum::mock));
    // The completion notification is searched for only once the task has finished.
    testing_support::await(
        MinersTaskService::instance()->addTaskToQueue(std::make_shared<UnlockTask>(miners)));
    // Running the task may list more than one notification, so the one wanted is picked by its
    // type.
    std::shared_ptr<AppNotification> completed;
    for (const auto &notification : NotificationService::instance().notifications())
        if (dynamic_cast<TaskCompletedNotification *>(notification.get()))
            completed = notification;
    ASSERT_NE(completed, nullptr);
    auto *card = frame.screen->notificator()->cardOf(completed);
    ASSERT_NE(card, nullptr);
    const auto look = AppNotificationLook::of(*completed, *UiTheme::dark(1));
    EXPECT_EQ(look.colorSet, UiTheme::dark(1)->colorScheme().warning()) << "some devices failed";
    // The notification was given no timeout here; 7500 ms is the default that its card brings.
    EXPECT_EQ(card->autoCloseTimeout(), 7500ms);
    EXPECT_THAT(notificationMessage(*completed).toStdString(), testing::HasSubstr("completed with errors"));
    // While a dialog is open the drawer stays shut: it would cover the dialog.
    auto dialog =
        showUiDialogRoute(frame.screen, UiDialogOptions{}, [](const UiDialogClose &) { return new QLabel; });
    QApplication::processEvents();
    // `openDrawer()` returns a callable, and the second pair of brackets runs it.
    AppNotificationContainer::openDrawer()();
    EXPECT_FALSE(frame.screen->endDrawer()->isOpen());
    // The route has to close before the dialog's result is awaited, because nobody else would
    // close it and the wait would not end.
    for (auto *route : frame.window.findChildren<UiDialogRoute *>())
        route->close({});
    testing_support::await(std::move(dialog));
    // With the dialog gone the same drawer opens, and the button also starts closing its card.
    QTest::mouseClick(card->findChild<UiButton *>(QStringLiteral("details")), Qt::LeftButton);
    EXPECT_TRUE(frame.screen->endDrawer()->isOpen());
    EXPECT_TRUE(card->isClosing());
    // The test made these miners, so it disposes of them itself.
    for (const auto &miner : miners)
        miner->dispose();
}

TEST_F(NotificationCardsTest, TheNextTabReachesATaskCardWhichStaysWhileTheKeyboardIsOnIt)
{
    // The keyboard on a control of the window as the task ends.
    UiButton *control = nullptr;
    // Takes the first visible button that Tab can reach, so the test does not depend on a
    // particular control.
    for (UiButton *button : frame.window.findChildren<UiButton *>())
        if (!control && button->isVisible() && (button->focusPolicy() & Qt::TabFocus))
            control = button;
    ASSERT_NE(control, nullptr);
    // A widget has the keyboard focus only in the active window, so the window is activated first
    // and the focus is awaited.
    frame.window.activateWindow();
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testing_support::waitUntil([&] { return control->hasFocus(); }));
    const MinerFactory records(frame.scope.engine->settingsService);
    const MinersTask::Miners miners{records.make(Farm(QStringLiteral("fleet"), {}),
                                                 DeviceIpAddress::fromIpCode(0xC6120001), 0,
                                                 FirmwareVendorEnum::mock)};
    testing_support::await(
        MinersTaskService::instance()->addTaskToQueue(std::make_shared<UnlockTask>(miners)));
    AppNotificationContainer *card = nullptr;
    for (const auto &notification : NotificationService::instance().notifications())
        if (dynamic_cast<TaskCompletedNotification *>(notification.get()))
            card = frame.screen->notificator()->cardOf(notification);
    ASSERT_NE(card, nullptr);
    // The time must be running before the focus comes, or the pause below would show nothing.
    ASSERT_TRUE(card->isAutoCloseRunning());

    // The card comes next after the focused control, ahead of the rest of the window: first
    // "details", then "close". The time stands still while either of them has the focus.
    QTest::keyClick(control, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), card->findChild<UiButton *>(QStringLiteral("details")));
    EXPECT_FALSE(card->isAutoCloseRunning());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), card->findChild<UiButton *>(QStringLiteral("close")));
    EXPECT_FALSE(card->isAutoCloseRunning());
    // Past the card the keyboard goes on where it would have gone, and the card's time runs again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(card->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(card->isAutoCloseRunning());
    // The time starts again in full: more than 7000 of the 7500 ms are left.
    EXPECT_GT(card->autoCloseRemainingMs(), 7000);
    for (const auto &miner : miners)
        miner->dispose();
}

TEST_F(NotificationCardsTest, AColumnTallerThanTheWindowScrollsToItsOldestCard)
{
    // A height of 420 leaves 320 px above the bottom margin, too little for eight cards.
    frame.resize(QSize(1280, 420));
    std::vector<AppNotificationContainer *> cards;
    for (int i = 0; i < 8; ++i)
        cards.push_back(
            post(std::make_shared<ErrorNotification>(QStringLiteral("card %1").arg(i), nullptr, 0ms)));
    ASSERT_TRUE(testing_support::waitUntil([&] { return cards.back()->shown() == 1.0; }));
    const int room = frame.window.height() - 100;
    // At rest the newest card is in its place and the oldest ones are above the window.
    EXPECT_EQ(cards.back()->geometry().bottom() + 1, room);
    // Positions are relative to the layer, so a negative top means that the card reaches above the
    // window.
    EXPECT_LT(cards.front()->geometry().top(), 0);
    auto *bar = cards.back()->parentWidget()->findChild<QScrollBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());

    // The wheel over the cards (which leave it to the layer they lie on) scrolls the column
    // until the oldest card is whole.
    QWidget *layer = cards.back()->parentWidget();
    // Each event is one wheel notch, 120 in Qt's units. The limit of 50 turns ends the loop if the
    // column does not move.
    for (int turn = 0; turn < 50 && cards.front()->geometry().top() < 0; ++turn) {
        const QPointF at = cards.back()->geometry().center();
        QWheelEvent wheel(at, layer->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(layer, &wheel);
    }
    EXPECT_EQ(cards.front()->geometry().top(), 0);
    // The order from oldest to newest, without overlap, also holds when scrolled.
    for (size_t i = 1; i < cards.size(); ++i)
        EXPECT_LT(cards[i - 1]->geometry().bottom(), cards[i]->geometry().top()) << i;
    // Back down, the newest card is in its place again.
    bar->setValue(bar->maximum());
    EXPECT_EQ(cards.back()->geometry().bottom() + 1, room);
}

TEST_F(NotificationCardsTest, CardsStayAboveAFloatingPanelThatShowsOrMoves)
{
    // A floating panel as the lists have, its box 140 px above the window's bottom; shown once a
    // card already stands, then moved up.
    auto *panel = new AppControlPanel(new QWidget, &frame.window);
    // The panel starts hidden, so the card first takes its ordinary place, which is remembered for
    // the last check.
    panel->hide();
    auto *card = post(std::make_shared<ErrorNotification>("e", nullptr, 0ms));
    ASSERT_TRUE(testing_support::waitUntil([&] { return card->shown() == 1.0; }));
    const int defaultBottom = card->geometry().bottom();
    // Read afresh on each call, since the panel moves while the waits go on. The box starts some
    // way below the panel's own top.
    const auto boxTop = [&] { return panel->y() + panel->boxTop(); };
    // Takes the box's offset off the height, so that the box and not the panel starts 140 px above
    // the bottom.
    panel->setGeometry(300, frame.window.height() - 140 - panel->boxTop(), 600, 80);
    panel->show();
    EXPECT_TRUE(testing_support::waitUntil([&] { return card->geometry().bottom() < boxTop(); }))
        << card->geometry().bottom() << " over the box at " << boxTop();
    panel->move(300, 200);
    EXPECT_TRUE(testing_support::waitUntil([&] { return card->geometry().bottom() < boxTop(); }));
    // A hidden panel no longer holds the cards up, and they return to the remembered place.
    panel->hide();
    EXPECT_TRUE(testing_support::waitUntil([&] { return card->geometry().bottom() == defaultBottom; }));
}

TEST_F(NotificationCardsTest, ACardWithoutTaskIgnoresClicks)
{
    auto *card = post(std::make_shared<SuccessNotification>("s", nullptr, 0ms));
    // Waits for the card to stand still. Since it has no timeout, a closing card could come only
    // from the click.
    ASSERT_TRUE(testing_support::waitUntil([&] { return card->shown() == 1.0; }));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(card->isClosing());
    EXPECT_FALSE(frame.screen->endDrawer()->isOpen());
}

// The application makes its screen before it places it in the window's themed tree, and what
// the start found (a data file set aside) is listed by then: its card comes once the screen shows
// there, whole however long its text, and a screen made anew (a restart) shows it again.
TEST(NotificatorTest, ACardListedBeforeItsScreenIsPlacedShowsWholeOnceTheScreenShows)
{
    // The fixture's own screen is replaced by one without a parent, which is the state the
    // application starts in.
    FrameFixture frame;
    delete frame.screen;
    frame.screen = new AppScreen;
    QString text = QStringLiteral("farms.json could not be read.");
    for (int n = 0; n < 6; ++n)
        text += QStringLiteral(
            " It was kept as /a/long/folder/of/the/user/farms.json.broken-20260101-120000000.");
    const auto notification = std::make_shared<WarningNotification>(text, nullptr, 0ms);
    NotificationService::addWhenShown(notification);
    // The notification is known by now, but a screen that is not shown gives it no card.
    EXPECT_EQ(frame.screen->notificator()->cardOf(notification), nullptr);

    // Giving a widget a new parent hides it in Qt, so `show()` has to follow.
    frame.screen->setParent(&frame.window);
    frame.resize(frame.window.size());
    frame.screen->show();
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return frame.screen->notificator()->cardOf(notification); }));
    auto *card = frame.screen->notificator()->cardOf(notification);
    ASSERT_TRUE(testing_support::waitUntil([&] { return card->shown() == 1.0; }));
    const auto *message = card->findChild<QWidget *>(QStringLiteral("message"));
    ASSERT_NE(message, nullptr);
    // The label must be at least as high as its text needs at its present width, or lines would be
    // cut off.
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_GT(message->height(), 3 * message->fontMetrics().height()) << "wrapped onto several lines";
    EXPECT_TRUE(card->rect().contains(message->geometry()));

    // The new screen is made while the old one still exists, and the card is there at once,
    // without a wait. `frame.screen` is then set to the new screen so that it does not point to a
    // deleted one.
    auto *again = new AppScreen(&frame.window);
    delete frame.screen;
    frame.screen = again;
    EXPECT_NE(again->notificator()->cardOf(notification), nullptr);
}

TEST(NotificatorTest, ARestartedScreensNotificatorReplacesTheOldOne)
{
    FrameFixture frame;
    auto *second = new AppScreen(&frame.window);
    // Removing the old screen must not take away the connection that the newer one has made.
    delete frame.screen; // the first screen goes after the second came
    frame.screen = second;
    const auto notification = std::make_shared<SuccessNotification>("s", nullptr, 0ms);
    NotificationService::instance().add(notification);
    EXPECT_NE(second->notificator()->cardOf(notification), nullptr);
    delete second;
    // Cleared because the screen was deleted just above, and the fixture must not use it again.
    frame.screen = nullptr;
    // Without a screen nothing is shown, and nothing reaches a screen that is gone.
    NotificationService::instance().add(std::make_shared<SuccessNotification>("t", nullptr, 0ms));
    EXPECT_EQ(NotificationService::instance().notifications().size(), 1u);
}

} // namespace
