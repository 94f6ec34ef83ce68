/*
 * Checks the entries of the task history and the panel that lists them: the outcome an entry tells
 * in its tag, colour and texts, and how the open panel adds, updates, removes, folds, scrolls and
 * hands on the keyboard. Tests of a single entry wrap a task in a controller directly, while tests
 * of the panel go through PanelScope, which shows the dialog over the scope's controller. Held
 * reboots leave their pending answers in `scope.log->waiting`, and `answerWaiting` lets them end,
 * so a test chooses when a running entry becomes an ended one. Many effects come on a later turn
 * of the event loop and are therefore polled with `waitUntil`.
 */
#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/app_language.h"
#include "app_infrastructure/localization/translator.h"
#include "qt_printers.h"
#include "recording_notificator.h"
#include "screens/common/dialogs/task_history/task_history_dialog.h"
#include "screens/common/dialogs/task_history/task_history_item.h"
#include "screens/common/notifications/app_notification_renderer.h"
#include "scripted_task.h"
#include "task_history_scope.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using testing_support::TaskHistoryScope;
using testing_support::waitUntil;

namespace {

// Each iteration fails with the error given for it, or succeeds.
class ThrowingTask : public Task {
public:
    // The base is initialised before the member, so the size is read while `errors` still holds
    // its elements; one iteration is made for each of them.
    explicit ThrowingTask(std::vector<std::exception_ptr> errors)
        : Task(std::nullopt, static_cast<int>(errors.size()), 0, 10, QStringLiteral("Throwing")),
          _errors(std::move(errors))
    { }
    // No device stands behind an iteration, so there is no parameter to hand out, and `iterate`
    // ignores the one it gets.
    std::any getIterationParam(int) override { return {}; }

protected:
    QCoro::Task<std::any> iterate(int iteration, std::any) override
    {
        // A null pointer marks a success. It must not reach `rethrow_exception`, whose behaviour
        // is undefined for null.
        if (_errors[iteration])
            std::rethrow_exception(_errors[iteration]);
        co_return iteration;
    }

private:
    // Indexed by iteration; null where the iteration succeeds.
    std::vector<std::exception_ptr> _errors;
};

// An entry outside any history. Its two callbacks end at once without doing anything, as these
// tests neither stop nor remove a task through it.
TaskHistoryItemController item(std::shared_ptr<Task> task)
{
    const auto none = [](std::shared_ptr<Task>) -> QCoro::Task<void> { co_return; };
    return TaskHistoryItemController(std::move(task), none, none);
}

// The entry's tag, its text and its background, and the notification of the same task, all say
// one outcome.
TEST(TaskHistoryItemTest, TagBackgroundAndNotificationSayTheOneOutcome)
{
    struct Case {
        const char *name;
        int devices;
        // Indices of the failing devices, counted from 0.
        std::set<int> failing;
        bool cancelled;
        TagTypeEnum tag;
        const char *status;
        // Empty where the entry keeps its plain background: after a clean success and after a
        // cancellation.
        std::optional<UiStatus> background;
        const char *notification; // none when cancelled
    };
    // One failure of two and one of six give the same warning: for an entry the share does not
    // matter until every device has failed. A cancelled task shares the warning tag with them but
    // has neither their background nor a notification.
    const Case cases[] = {
        {"no errors", 2, {}, false, TagTypeEnum::success, "Done", std::nullopt, "completed"},
        {"one of two",
         2,
         {1},
         false,
         TagTypeEnum::warning,
         "Done with errors",
         UiStatus::warning,
         "completed with errors"},
        {"one of six",
         6,
         {0},
         false,
         TagTypeEnum::warning,
         "Done with errors",
         UiStatus::warning,
         "completed with errors"},
        {"all", 2, {0, 1}, false, TagTypeEnum::danger, "Failed", UiStatus::error, "failed"},
        {"cancelled", 1, {}, true, TagTypeEnum::warning, "Cancelled", std::nullopt, nullptr},
    };
    for (const Case &c : cases) {
        // Set up before any task runs, so that the notification of the task's end is caught, and
        // new for each case, so that the count below is that of one task.
        NotificatorScope notifications;
        TaskHistoryScope scope;
        // The task to be cancelled is held, or it could finish before the abort.
        auto task =
            c.cancelled ? scope.reboot(c.devices, c.failing, true) : scope.finished(c.devices, c.failing);
        if (c.cancelled)
            task->abort(true);
        waitUntil([&] { return task->finished().has_value(); });
        const auto entry = item(task);
        EXPECT_EQ(entry.tagType(), c.tag) << c.name;
        EXPECT_EQ(trTaskStatus(task->status()), c.status) << c.name;
        EXPECT_EQ(entry.backgroundStatus(), c.background) << c.name;
        // No notification is expected here, so the case ends before the checks that read one.
        if (!c.notification) {
            EXPECT_TRUE(notifications.list().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(notifications.list().size(), 1u) << c.name;
        EXPECT_EQ(notificationMessage(*notifications.list().front()),
                  QStringLiteral("Reboot: ") + c.notification)
            << c.name;
    }
}

TEST(TaskHistoryItemTest, ErrorTextsAndResultLines)
{
    testing_support::ShellScope shell;
    // The place in this list is the iteration number, which begins the result line. In order: a
    // translated key with a parameter, a text that is no key, a standard exception, an exception
    // without a message, a success, a message with a closing line break, and one that is nothing
    // but a line break.
    const auto task = std::make_shared<ThrowingTask>(std::vector<std::exception_ptr>{
        std::make_exception_ptr(AppException(QStringLiteral("error.json.too_deep"),
                                             {.messageParams = QStringList{QStringLiteral("64")}})),
        std::make_exception_ptr(AppException(QStringLiteral("plain words"))),
        std::make_exception_ptr(std::runtime_error("boom")),
        std::make_exception_ptr(AppException(std::nullopt)),
        nullptr,
        std::make_exception_ptr(AppException(QStringLiteral("removal: Input/output error\n"))),
        std::make_exception_ptr(std::runtime_error("\n")),
    });
    auto run = task->start();
    waitUntil([&] { return task->finished().has_value(); });
    const auto entry = item(task);

    const QString done = i18n::tr(QStringLiteral("operations_dialog.list_item.success"));
    EXPECT_EQ(entry.resultLine(0).text, QStringLiteral("0: The JSON data is nested deeper than 64 levels"));
    EXPECT_EQ(entry.resultLine(1).text, QStringLiteral("1: plain words"));
    EXPECT_EQ(entry.resultLine(2).text, QStringLiteral("2: boom"));
    EXPECT_EQ(entry.resultLine(3).text, QStringLiteral("3: Unknown error"));
    EXPECT_EQ(entry.resultLine(4).text, QStringLiteral("4: ") + done);
    EXPECT_EQ(entry.resultLine(5).text, QStringLiteral("5: removal: Input/output error"))
        << "a command's closing line break makes no empty line";
    // With the line break taken off nothing is left of the message, so a placeholder stands in for
    // it.
    EXPECT_EQ(entry.resultLine(6).text, QStringLiteral("6: --"));
    // The outcome is kept apart from the text: a success is a `result`, an exception an `error`,
    // and an iteration that never ended is `none`, as the next test shows.
    EXPECT_EQ(entry.resultLine(4).outcome, TaskHistoryItemController::Outcome::result);
    EXPECT_EQ(entry.resultLine(0).outcome, TaskHistoryItemController::Outcome::error);
    EXPECT_EQ(entry.typeName(), QStringLiteral("Throwing")) << "a task outside the catalogue keeps its title";
}

TEST(TaskHistoryItemTest, StoppedBeforeItsFirstIterationCopiesNoResultsAndAZeroDuration)
{
    TaskHistoryScope scope;
    // Held devices with a port: the task is stopped while nothing has begun answering, once both
    // have been given their iterations (a few at a time, each stretch ended by a turn of the loop).
    auto task = scope.reboot(2, {}, true, std::nullopt, 4028);
    ASSERT_TRUE(waitUntil([&] { return scope.log->runs.size() == 2u; }));
    task->abort(true);
    waitUntil([&] { return task->finished().has_value(); });
    // What stays of a run stopped before it began.
    task->setStarted(*task->finished());
    // Start and end are now the same moment, so the entry has a duration to show, of zero, and the
    // dereference further down has a value.
    const auto entry = item(task);
    const QString none = i18n::tr(QStringLiteral("operations_dialog.list_item.no_result"));
    // Ports count up with the devices from the one given: the first is at 4028 and the second at
    // 4029. A device with a port is named with it.
    EXPECT_EQ(entry.resultLine(1).text, QStringLiteral("10.1.0.2:4029: ") + none);
    EXPECT_EQ(entry.resultLine(1).outcome, TaskHistoryItemController::Outcome::none);

    // Text left on the clipboard by something else must not satisfy the checks below.
    QApplication::clipboard()->clear();
    entry.copyTaskInfo();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Task: Reboot\n"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Duration: ") + *entry.duration())) << copied.toStdString();
    // Matching the end of the text fixes the order of the two lines and also rules out a line
    // break after the last one.
    EXPECT_TRUE(copied.endsWith(QStringLiteral("10.1.0.1:4028: ") + none +
                                QStringLiteral("\n10.1.0.2:4029: ") + none))
        << copied.toStdString();
}

// A history scope with a window and, once opened, the panel in it. The window is a member of the
// derived class, so it is destroyed, and its child panel with it, before the base scope whose
// controller the panel uses.
struct PanelScope : TaskHistoryScope {
    PanelScope()
    {
        // Handed to the window as its parent, which deletes it. It is there before the panel is
        // made, so that the panel's widgets are built under a theme.
        new UiThemeProvider(&window, UiTheme::dark(1));
        window.resize(400, 800);
    }
    // Shows the panel over the controller the test already has, or over a new one. Meant for one
    // call in a test: a second would leave the first panel in the window with no pointer to it
    // here.
    TaskHistoryDialog &open()
    {
        panel = new TaskHistoryDialog(controller ? *controller : make(), &window);
        // The window has no layout to size its child, so the panel gets the window's size by hand.
        panel->resize(400, 800);
        window.show();
        return *panel;
    }
    // A reboot that has ended and whose end the open panel shows: the panel reads the end on a
    // later turn than the one the history publishes it in.
    std::shared_ptr<RebootTask> finished(int count, const std::set<int> &failing = {})
    {
        // The qualified name is needed: this method hides the one of the base, and a plain call
        // would recurse.
        auto task = TaskHistoryScope::finished(count, failing);
        // With no panel there is no entry to wait for. Tests use this to fill the history before
        // they open it.
        if (!panel)
            return task;
        // Looks for the entry by its task, as others may stand around it, and waits until it has
        // caught up. EXPECT is used because ASSERT works only in functions that return void.
        EXPECT_TRUE(waitUntil([&] {
            return std::ranges::any_of(panel->items(), [&](TaskHistoryItem *item) {
                return item->controller()->task() == task && !item->isBehind();
            });
        }));
        return task;
    }
    QWidget window;
    // Null until `open`; owned by the window.
    TaskHistoryDialog *panel = nullptr;
};

TEST(TaskHistoryPanelTest, EmptyHistoryShowsTheEmptyViewAndADisabledClear)
{
    PanelScope scope;
    auto &panel = scope.open();
    EXPECT_TRUE(panel.isEmptyShown());
    EXPECT_FALSE(panel.clearButton()->isEnabled());
    EXPECT_EQ(scope.controller->statusSubject().value(), UiStatus::standard);
    EXPECT_EQ(panel.selectorText(), i18n::tr(QStringLiteral("operations_dialog.all_tasks")));

    // The message is longer than the panel is wide: it wraps and shows all its lines.
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
    // Lets the pending layout run, so that the widths and heights read below are final.
    QApplication::processEvents();
    auto *empty = panel.findChild<QWidget *>(QStringLiteral("task-history-empty"));
    ASSERT_NE(empty, nullptr);
    int wrapped = 0;
    for (UiText *text : empty->findChildren<UiText *>()) {
        // The right edge of the text, in the panel's coordinates, must not pass the panel's own.
        EXPECT_LE(text->mapTo(&panel, QPoint(text->width(), 0)).x(), panel.width())
            << text->text().toStdString();
        // Exactly as high as the text needs at its width, so no line is cut off.
        EXPECT_EQ(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
        // At a width of 100000 the text fits on one line, so a greater height means that it
        // wrapped. The message does and the title does not, which makes the count 1.
        wrapped += text->height() > text->heightForWidth(100000) ? 1 : 0;
    }
    EXPECT_EQ(wrapped, 1);

    // The open panel follows a change of language.
    app_language::choose(QStringLiteral("ru"), app_language::Remember::no);
    // The expected texts come from a translator of the test's own, so they do not depend on
    // whether the panel has followed the change.
    const Translator ru = Translator::inLanguage(QStringLiteral("ru"));
    QStringList texts;
    for (const UiText *text : empty->findChildren<UiText *>())
        texts << text->text();
    EXPECT_EQ(texts, QStringList({ru.tr(QStringLiteral("operations_dialog.empty.title")),
                                  ru.tr(QStringLiteral("operations_dialog.empty.message"))}));
    EXPECT_EQ(panel.clearButton()->toolTip(), ru.tr(QStringLiteral("operations_dialog.tooltips.clear")));
    // The chosen language outlives this test, and others compare English texts, so it is put back.
    app_language::choose(QStringLiteral("en"), app_language::Remember::no);
}

TEST(TaskHistoryPanelTest, EntriesUpdateInPlaceAndKeepTheirExpandedState)
{
    PanelScope scope;
    auto &panel = scope.open();
    // Three held devices, of which the second will fail once answered.
    auto running = scope.reboot(3, {1}, true);
    ASSERT_EQ(panel.items().size(), 1u);
    TaskHistoryItem *entry = panel.items().front();
    entry->toggleExpanded();
    // No device has answered yet, hence 0 of 3, although the second is bound to fail.
    EXPECT_EQ(entry->summaryText(), QStringLiteral("0 / 3"));

    // A second task publishes the history again and takes the top, which moves the running entry
    // to the back.
    scope.finished(1);
    ASSERT_EQ(panel.items().size(), 2u);
    EXPECT_EQ(panel.items().back(), entry) << "the running entry is the same widget";
    EXPECT_TRUE(entry->isExpanded());

    scope.log->answerWaiting();
    // The entry turns to its finished line when the history is published at the task's end.
    const QString oneError =
        i18n::tr(QStringLiteral("operations_dialog.list_item.errors")) + QStringLiteral("1");
    EXPECT_TRUE(waitUntil([&] { return entry->summaryText().contains(oneError); }))
        << entry->summaryText().toStdString();
    // The same widget still, now that its task has ended.
    ASSERT_EQ(panel.items().back(), entry);
    const QStringList lines = entry->detailLines();
    // One line for each device in order, so the failing index 1 is the second line.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("10.1.0.2: device failed"));
    EXPECT_FALSE(panel.isEmptyShown());
    EXPECT_TRUE(panel.clearButton()->isEnabled());
}

// An entry whose task leaves the history goes from the list while the list waits for its
// layout; the list then lays out the entries that stay.
TEST(TaskHistoryPanelTest, AnEntryRemovedFromTheHistoryLeavesTheList)
{
    PanelScope scope;
    auto &panel = scope.open();
    scope.finished(1);
    scope.finished(1);
    scope.finished(1);
    ASSERT_TRUE(waitUntil([&] { return panel.items().size() == 3u; }));
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));

    scope.answers = {true};
    // The middle entry of three, so that the list has to close up between two that stay.
    auto removal = panel.items()[1]->controller()->removeTask();
    ASSERT_TRUE(waitUntil([&] { return removal.isReady(); }));
    QApplication::processEvents();
    // Forces a layout pass now: a list that still held the removed entry would lay it out here.
    panel.layout()->activate();
    EXPECT_EQ(panel.items().size(), 2u);
}

// The keyboard on a control that goes (a removed entry's delete, a stop whose task ended) lands on
// the control in its place once the drawer has taken it, rather than staying with the drawer.
TEST(TaskHistoryPanelTest, TheKeyboardOfAControlThatGoesLandsOnTheOneInItsPlace)
{
    PanelScope scope;
    auto &panel = scope.open();
    for (int i = 0; i < 3; ++i)
        scope.finished(1);
    // The held task comes last and so stands at index 0, above the three finished ones.
    scope.reboot(1, {}, true);
    // The device must be waiting already, or `answerWaiting` would have nothing to release.
    ASSERT_TRUE(waitUntil([&] { return panel.items().size() == 4u && scope.log->waiting.size() == 1; }));
    // Qt reports a focus widget only while one of the application's windows is active.
    scope.window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return scope.window.isActiveWindow(); }));
    // Looks the entry up at each call, because the indices shift when an entry goes.
    const auto control = [&](size_t entry, const char *name) {
        return panel.items()[entry]->findChild<QWidget *>(QString::fromLatin1(name));
    };

    control(0, "stop")->setFocus();
    scope.log->answerWaiting();
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == control(0, "delete"); }))
        << "the ended task's delete, in the place of its stop";

    // The drawer takes a keyboard left with none; the panel hands it on.
    const auto removeWithKeyboardOn = [&](size_t entry) {
        control(entry, "delete")->setFocus();
        scope.answers = {true};
        auto removal = panel.items()[entry]->controller()->removeTask();
        waitUntil([&] { return removal.isReady(); });
        if (!QApplication::focusWidget())
            scope.window.setFocus();
    };
    // Taken before the removal: once entry 1 is gone this one moves from index 2 to 1, and the
    // pointer still names it.
    TaskHistoryItem *next = panel.items()[2];
    removeWithKeyboardOn(1);
    EXPECT_EQ(QApplication::focusWidget(), next->findChild<QWidget *>(QStringLiteral("delete")))
        << "the next entry's";
    // Three entries are left, so index 2 is the last and has no successor to take the keyboard.
    TaskHistoryItem *previous = panel.items()[1];
    removeWithKeyboardOn(2);
    EXPECT_EQ(QApplication::focusWidget(), previous->findChild<QWidget *>(QStringLiteral("delete")))
        << "the last entry gone: the previous one's";
    // Empties the list from the bottom. With no entry left, the keyboard goes to the group
    // selector; the clear button is disabled for an empty history and could not hold it.
    removeWithKeyboardOn(1);
    removeWithKeyboardOn(0);
    ASSERT_TRUE(panel.items().empty());
    EXPECT_EQ(QApplication::focusWidget(), panel.findChild<QWidget *>(QStringLiteral("group-selector")));
}

// Delete comes where Stop was: a click meant to stop a task that ended under the pointer does
// not ask to remove it; once the pointer has left and come back, Delete takes clicks.
TEST(TaskHistoryPanelTest, ADeleteThatTookStopsPlaceUnderThePointerWaitsForThePointerToLeave)
{
    PanelScope scope;
    auto &panel = scope.open();
    scope.reboot(1, {}, true);
    ASSERT_TRUE(waitUntil([&] { return panel.items().size() == 1u && scope.log->waiting.size() == 1; }));
    // Positions on the screen count only once the window is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope.window));
    TaskHistoryItem *entry = panel.items()[0];
    auto *stop = entry->findChild<QWidget *>(QStringLiteral("stop"));
    auto *remove = entry->findChild<QWidget *>(QStringLiteral("delete"));
    // Kept in the window's coordinates, since Stop itself is gone by the time the click is made.
    const QPoint pointer = stop->mapTo(&scope.window, stop->rect().center());
    // `setPos` moves the real cursor, while `mouseMove` sends the button its event; the button may
    // go by either, so both are done.
    QCursor::setPos(scope.window.mapToGlobal(pointer));
    QTest::mouseMove(stop, stop->rect().center());

    // Measured before the task ends, to compare with the place Delete takes.
    const QRect stopPlace(stop->mapTo(&scope.window, QPoint()), stop->size());
    scope.log->answerWaiting();
    // Delete shows before the entry lays it out: it is pointed at once it stands in its place.
    const auto place = [&] { return QRect(remove->mapTo(&scope.window, QPoint()), remove->size()); };
    EXPECT_TRUE(waitUntil([&] { return remove->isVisible() && place() == stopPlace; }))
        << "Delete stands where Stop was";
    // The same point of the window seen from Delete, so the pointer has not moved between the two
    // buttons.
    const QPoint onDelete = remove->mapFrom(&scope.window, pointer);
    QTest::mouseClick(remove, Qt::LeftButton, {}, onDelete);
    EXPECT_TRUE(scope.asked.empty()) << "the click meant to stop asked to remove";

    QWidget *away = panel.findChild<QWidget *>(QStringLiteral("group-selector"));
    QCursor::setPos(away->mapToGlobal(away->rect().center()));
    QTest::mouseMove(away);
    QEvent left(QEvent::Leave); // as the window system tells the button the pointer left it
    QApplication::sendEvent(remove, &left);
    // Back on the very point of the refused click: what has changed is that the pointer was away
    // and that time has passed.
    QCursor::setPos(remove->mapToGlobal(onDelete));
    QTest::mouseMove(remove, onDelete);
    testing_support::spin(std::chrono::milliseconds(1100)); // the moment it takes no press
    QTest::mouseClick(remove, Qt::LeftButton, {}, onDelete);
    EXPECT_TRUE(waitUntil([&] { return scope.asked.size() == 1u; }));
}

// Delete comes where Stop was, and for a moment takes no press: not a click of a pointer that
// came after the change, nor Enter or Space from a keyboard that was on Stop. Then it asks, and
// Enter keeps the record.
TEST(TaskHistoryPanelTest, ADeleteThatTookStopsPlaceTakesNoPressForAMoment)
{
    PanelScope scope;
    auto &panel = scope.open();
    scope.reboot(1, {}, true);
    ASSERT_TRUE(waitUntil([&] { return panel.items().size() == 1u && scope.log->waiting.size() == 1; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope.window));
    scope.window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return scope.window.isActiveWindow(); }));
    TaskHistoryItem *entry = panel.items()[0];
    auto *stop = entry->findChild<QWidget *>(QStringLiteral("stop"));
    auto *remove = entry->findChild<QWidget *>(QStringLiteral("delete"));
    QWidget *away = panel.findChild<QWidget *>(QStringLiteral("group-selector"));
    // The pointer is parked elsewhere before the change, so the refusals below come from the
    // elapsed time and not from a pointer that was resting on Stop.
    QCursor::setPos(away->mapToGlobal(away->rect().center()));
    stop->setFocus();

    scope.log->answerWaiting();
    // Delete has taken over the keyboard from Stop, so the two keys below reach it as they would
    // for a person still pressing.
    ASSERT_TRUE(waitUntil([&] { return remove->isVisible() && remove->hasFocus(); }));
    QTest::keyClick(remove, Qt::Key_Return);
    QTest::keyClick(remove, Qt::Key_Space);
    QCursor::setPos(remove->mapToGlobal(remove->rect().center()));
    QTest::mouseMove(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    // Gives a question that opens a little late the time to show up, while staying well short of
    // the wait that follows.
    testing_support::spin(std::chrono::milliseconds(50));
    EXPECT_TRUE(scope.asked.empty()) << "a press meant for Stop asked to remove";

    // Long enough for the moment without presses to be over. The pointer stays on Delete
    // meanwhile, as it came there after the change.
    testing_support::spin(std::chrono::milliseconds(1100));
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return scope.asked.size() == 1u; }));
    // Records whether Enter would confirm the question; for a removal it must not.
    EXPECT_FALSE(scope.enterConfirms.front()) << "Enter removes the record";
    // Asking alone removes nothing.
    EXPECT_EQ(panel.items().size(), 1u);
    // So does the question whether to clear the whole history.
    QTest::mouseClick(panel.clearButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return scope.asked.size() == 2u; }));
    EXPECT_FALSE(scope.enterConfirms.back()) << "Enter clears the history";
}

// A click aimed at an entry's button as the list's scroll bar comes lands on that button.
TEST(TaskHistoryPanelTest, EntriesKeepTheirButtonsInPlaceWhenTheScrollBarComes)
{
    PanelScope scope;
    auto &panel = scope.open();
    scope.finished(1);
    ASSERT_TRUE(waitUntil([&] { return panel.items().size() == 1u && panel.isVisible(); }));
    TaskHistoryItem *first = panel.items().front();
    auto *remove = first->findChild<QWidget *>(QStringLiteral("delete"));
    // Settles the layout before it reads the position, so that values taken before and after the
    // bar comes can be compared.
    const auto placeOfRemove = [&] {
        panel.layout()->activate();
        QApplication::processEvents();
        return remove->mapTo(&panel, QPoint());
    };
    const QPoint alone = placeOfRemove();
    auto *bar = panel.findChild<QScrollArea *>()->verticalScrollBar();
    ASSERT_FALSE(bar->isVisible());
    // The limit of 30 entries ends the loop even if the bar never comes; the assertion after it
    // then fails instead of the test hanging.
    while (!bar->isVisible() && panel.items().size() < 30) {
        scope.finished(1);
        QApplication::processEvents();
    }
    ASSERT_TRUE(bar->isVisible());
    // Only the horizontal place is compared: the newer entries stand above this one and push it
    // down.
    EXPECT_EQ(placeOfRemove().x(), alone.x());
    EXPECT_LE(first->mapTo(&panel, QPoint(first->width(), 0)).x(), bar->mapTo(&panel, QPoint()).x())
        << "the bar stands beside the entries";
}

// The lines of the entry's details that a person sees: shown, and inside the area's view.
QStringList seenDetailLines(TaskHistoryItem &entry)
{
    auto *details = entry.findChild<QWidget *>(QStringLiteral("details"));
    auto *area = entry.findChild<QScrollArea *>(QStringLiteral("details-area"));
    QStringList seen;
    // A folded entry has no visible area, so it yields an empty list rather than an error.
    if (!details || !area || !area->isVisible())
        return seen;
    // Each line is mapped into the viewport and must lie wholly inside it; one that is half
    // scrolled out does not count as seen.
    const QRect view = area->viewport()->rect();
    for (UiText *line : details->findChildren<UiText *>())
        if (line->isVisible() && !line->text().isEmpty() &&
            view.contains(QRect(line->mapTo(area->viewport(), QPoint()), line->size())))
            seen << line->text();
    return seen;
}

TEST(TaskHistoryPanelTest, AFinishedEntryShowsItsLinesAtTheFirstUnfolding)
{
    // Entries made while the panel is shown and while it is hidden, before they are unfolded.
    for (const bool shownFirst : {true, false}) {
        PanelScope scope;
        if (shownFirst)
            scope.open();
        // When the panel is not open yet this returns without waiting for an entry, and the entry
        // is made by `open` below from a task already finished.
        scope.finished(3, {0, 1, 2});
        if (!shownFirst)
            scope.open();
        QApplication::processEvents();
        ASSERT_EQ(scope.panel->items().size(), 1u);
        TaskHistoryItem *entry = scope.panel->items().front();
        entry->toggleExpanded();
        // The lines may need a few turns of the loop to be laid out. All three devices fail, so
        // three lines are due.
        EXPECT_TRUE(waitUntil([&] { return seenDetailLines(*entry).size() == 3; }))
            << "shown first: " << shownFirst
            << ", seen: " << seenDetailLines(*entry).join(", ").toStdString();
    }
}

TEST(TaskHistoryPanelTest, AnEntrysStripTakesTheKeyboardAndFoldsOnSpaceOrEnter)
{
    PanelScope scope;
    scope.open();
    scope.finished(1);
    ASSERT_EQ(scope.panel->items().size(), 1u);
    TaskHistoryItem *entry = scope.panel->items().front();
    auto *strip = entry->findChild<QWidget *>(QStringLiteral("summary-strip"));
    // The pointer is tested first, so a missing strip fails here instead of being dereferenced.
    ASSERT_TRUE(strip && (strip->focusPolicy() & Qt::TabFocus));
    // Each key must flip the state it finds: Space unfolds the entry and Return folds it again.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        const bool expanded = entry->isExpanded();
        QTest::keyClick(strip, key);
        EXPECT_NE(entry->isExpanded(), expanded) << key;
    }
}

// The widgets Tab reaches inside `root`, in the order it reaches them.
std::vector<QWidget *> tabStops(QWidget *root)
{
    std::vector<QWidget *> stops;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to
    // `root` and has to pass over the widgets outside it.
    for (QWidget *w = root->nextInFocusChain(); w != root; w = w->nextInFocusChain())
        if (root->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            stops.push_back(w);
    return stops;
}

TEST(TaskHistoryPanelTest, AnEntryWrapsLongErrorsAndTabFollowsItsLayout)
{
    PanelScope scope;
    scope.failure = QStringLiteral("Action not supported: the firmware of this device refused the request "
                                   "and gave no reason the application could read");
    scope.open();
    // The second device fails with the long text and the first succeeds, which gives one long line
    // and one short.
    scope.finished(2, {1});
    ASSERT_EQ(scope.panel->items().size(), 1u);
    TaskHistoryItem *entry = scope.panel->items().front();
    entry->toggleExpanded();
    EXPECT_TRUE(waitUntil([&] { return seenDetailLines(*entry).size() == 2; }))
        << seenDetailLines(*entry).join(", ").toStdString();
    auto *area = entry->findChild<QScrollArea *>(QStringLiteral("details-area"));
    int wrapped = 0;
    for (UiText *line : entry->findChild<QWidget *>(QStringLiteral("details"))->findChildren<UiText *>()) {
        // Hidden texts have no laid out size worth checking.
        if (!line->isVisible())
            continue;
        EXPECT_LE(line->width(), area->viewport()->width());
        EXPECT_EQ(line->height(), line->heightForWidth(line->width())) << line->text().toStdString();
        wrapped += line->height() > line->heightForWidth(100000) ? 1 : 0;
    }
    // Only the long error takes more than one line; the success line stays on one.
    EXPECT_EQ(wrapped, 1);

    // Top to bottom: the buttons of the first row, then the strip under them; the scroll areas
    // of the list and of the details are no stops.
    QStringList entryStops;
    for (QWidget *stop : tabStops(scope.panel)) {
        EXPECT_FALSE(stop->inherits("QAbstractScrollArea")) << stop->objectName().toStdString();
        // The panel's own controls, such as the group selector, are stops as well but are not part
        // of the entry.
        if (entry->isAncestorOf(stop))
            entryStops << stop->objectName();
    }
    // Stop is not among them, as the task has ended.
    EXPECT_EQ(entryStops.join(QLatin1Char(' ')), QStringLiteral("copy delete summary-strip"));
}

TEST(TaskHistoryPanelTest, ALongHistoryShowsItsNewestEntriesAtOnceAndTheOthersSoonAfter)
{
    PanelScope scope;
    std::vector<std::shared_ptr<RebootTask>> tasks;
    // Made before the panel is opened, so the panel meets all 40 at once.
    for (int i = 0; i < 40; ++i)
        tasks.push_back(scope.finished(1));
    auto &panel = scope.open();
    ASSERT_FALSE(panel.items().empty());
    // Read straight after `open`, before the event loop has had a turn in which to make the rest.
    EXPECT_LT(panel.items().size(), tasks.size()) << "the panel shows before every entry is made";
    EXPECT_EQ(panel.items().front()->controller()->task(), tasks.back());
    ASSERT_TRUE(waitUntil([&] { return panel.items().size() == tasks.size(); }));
    // The entries run opposite to the order of creation: entry 0 is tasks[39] and entry 39 is
    // tasks[0].
    for (size_t i = 0; i < tasks.size(); ++i)
        EXPECT_EQ(panel.items()[i]->controller()->task(), tasks[tasks.size() - 1 - i]) << i;
    // A new task on top keeps every entry made.
    const auto running = scope.reboot(1, {}, true);
    // Checked without waiting: 41 entries at once means that the 40 were kept and not made again
    // bit by bit.
    ASSERT_EQ(panel.items().size(), tasks.size() + 1);
    EXPECT_EQ(panel.items().front()->controller()->task(), running);
}

// Counts the layout requests a widget gets: each one lays it out again, and the list above it.
class LayoutRequests : public QObject {
public:
    // Qt takes the filter off by itself when this object is destroyed, so it may go before the
    // widget.
    explicit LayoutRequests(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        // Lets the event through, so that counting does not keep the widget from being laid out.
        return false;
    }
};

// Counts the layout requests of a running entry while its counter moves and while another task
// republishes the history. Neither may cause one, as the cost would recur at each tick of each
// running task.
TEST(TaskHistoryPanelTest, TicksAndRepublicationsOfARunningTaskLeaveItsEntryLaidOut)
{
    PanelScope scope;
    auto &panel = scope.open();
    const auto task = scope.reboot(12, {}, true, Farm(QStringLiteral("north"), {}));
    ASSERT_TRUE(waitUntil([&] { return scope.log->waiting.size() == 12; }));
    // The start time shows from the next republication on.
    scope.reboot(1, {}, true);
    ASSERT_EQ(panel.items().size(), 2u);
    TaskHistoryItem *entry = panel.items().back();
    // Uses up the requests left from making the entries, so that the count starts from a settled
    // layout.
    QApplication::processEvents();
    LayoutRequests requests(entry);

    // Up to a counter of more digits.
    for (int i = 0; i < 10; ++i)
        scope.log->waiting[i]();
    // From "0 / 12" to "10 / 12" the text gains a digit, the point where a label sized to its text
    // would ask for a new layout.
    ASSERT_TRUE(waitUntil([&] { return entry->summaryText() == QStringLiteral("10 / 12"); }))
        << entry->summaryText().toStdString();
    // Layout requests are posted events: without this turn the count could be 0 merely because
    // they had not been delivered.
    QApplication::processEvents();
    EXPECT_EQ(requests.count, 0) << "ticks";

    requests.count = 0;
    scope.reboot(1, {}, true);
    // The new entry is there at once, so the republication has already reached the older one.
    ASSERT_EQ(panel.items().size(), 3u);
    QApplication::processEvents();
    EXPECT_EQ(requests.count, 0) << "a republication for another task";
}

TEST(TaskHistoryPanelTest, EveryEntryOfTasksThatEndTogetherTurnsToItsEndedLine)
{
    PanelScope scope;
    auto &panel = scope.open();
    for (int i = 0; i < 20; ++i)
        scope.reboot(1, {}, true);
    // All 20 devices must be waiting, so that the single call below ends every task together.
    ASSERT_TRUE(waitUntil([&] { return panel.items().size() == 20 && scope.log->waiting.size() == 20; }));
    scope.log->answerWaiting();
    // An ended line carries this label even with no failures, whereas a running one shows a
    // counter such as "0 / 1". Its presence therefore tells that the entry has turned.
    const QString errors = i18n::tr(QStringLiteral("operations_dialog.list_item.errors"));
    EXPECT_TRUE(waitUntil([&] {
        return std::ranges::all_of(
            panel.items(), [&](TaskHistoryItem *entry) { return entry->summaryText().contains(errors); });
    }));
}

// Sets the progress of each iteration by hand. A bar is due only strictly between 0 and 1: an
// iteration at 0.0 has not begun and one at 1.0 is over.
TEST(TaskHistoryPanelTest, DetailedTaskShowsBarsOnlyForIterationsInFlight)
{
    PanelScope scope;
    auto &panel = scope.open();
    auto task = std::make_shared<ScriptedTask>(4, std::nullopt, false, true);
    scope.runs.push_back(MinersTaskService::instance()->addTaskToQueue(task));
    ASSERT_EQ(panel.items().size(), 1u);
    TaskHistoryItem *entry = panel.items().front();
    entry->toggleExpanded();
    task->setIterationProgress(0, 0.0);
    task->setIterationProgress(1, 0.5);
    task->setIterationProgress(2, 1.0);
    task->setIterationProgress(3, 0.25);
    // Iterations 1 and 3, in the order of the iterations and not of their progress.
    EXPECT_EQ(entry->runningBars(), (std::vector<double>{0.5, 0.25}));
    task->setIterationProgress(1, 1.0);
    EXPECT_EQ(entry->runningBars(), (std::vector<double>{0.25}));
    task->finishAll();
    // The lines of the ended task come on a later turn, and `front()` below needs at least one.
    ASSERT_TRUE(waitUntil([&] { return !entry->detailLines().isEmpty(); }));
    EXPECT_TRUE(entry->runningBars().empty());
    EXPECT_EQ(entry->detailLines().front(),
              QStringLiteral("0: ") + i18n::tr(QStringLiteral("operations_dialog.list_item.success")))
        << "a task that is not per-device names its iterations by number";
}

// The newest entry stands at the top and comes first to Tab after the controls above the
// list, though its controls were made after those of the entries below it.
TEST(TaskHistoryPanelTest, TabGoesDownTheEntriesAsTheyAreDrawn)
{
    PanelScope scope;
    auto &panel = scope.open();
    scope.finished(1);
    scope.finished(1);
    scope.reboot(1, {}, true);
    // The held task was added last, so it is the top entry and the only one that offers Stop.
    ASSERT_TRUE(waitUntil([&] { return panel.items().size() == 3u && scope.log->waiting.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return panel.items().front()->isVisible(); }));
    QStringList order;
    for (QWidget *stop : tabStops(&panel)) {
        // One copy for the whole step: the iterators found, compared and subtracted below must
        // belong to the same container.
        const auto items = panel.items();
        const auto entry =
            std::ranges::find_if(items, [&](TaskHistoryItem *item) { return item->isAncestorOf(stop); });
        // A control inside an entry is written as the entry's index and its name, such as
        // "0:stop"; one outside the entries has its name alone.
        order << (entry == items.end()
                      ? stop->objectName()
                      : QStringLiteral("%1:%2").arg(entry - items.begin()).arg(stop->objectName()));
    }
    // Starts at the clear button, the last control above the list, so the stops before it do not
    // matter here. Then each entry follows whole, from the top down, its strip after its buttons.
    EXPECT_EQ(order.mid(order.indexOf(QStringLiteral("clear"))).join(QLatin1Char(' ')),
              QStringLiteral("clear 0:stop 0:summary-strip 1:copy 1:delete 1:summary-strip 2:copy 2:delete "
                             "2:summary-strip"));
    scope.log->answerWaiting();
}

} // namespace
