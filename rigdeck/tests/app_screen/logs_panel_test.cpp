/*
 * Checks the log panel from its pure rules up to live widgets: the clamped height, the level and
 * tag filter, the model that mirrors a ring of events, the filter bar and the clickable list. The
 * first tests call static functions or a bare model, while the two fixtures put real widgets in a
 * window and hand them the `level` and `tags` subjects, so a click is checked by reading the
 * subject's value. Events go into a ring first, and the tests call `sync` or `syncNow` before they
 * read rows. Row numbers therefore count the lines that pass the filter, not the slots of the
 * ring.
 */
#include "app_infrastructure/localization/log_wording.h"
#include "exceptions/app_exception.h"
#include "runtime/logging/app_log_printer.h"
#include "screens/common/app_screen/logs/app_log_entry.h"
#include "screens/common/app_screen/logs/app_logs.h"
#include "screens/common/app_screen/logs/app_logs_filter.h"
#include "screens/common/app_screen/logs/app_screen_logs_output.h"
#include "services/logging_service/logging_service.h"
#include "shell_scope.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/tag/ui_tag.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gmock/gmock.h>

namespace {

// The braces fill the event by position, with both optionals left unset; a test that needs an
// error assigns it to the finished event, as the colour test does.
LogEvent event(LogLevel level, QString message, QStringList tags = {})
{
    return {level,
            AppLogMessage(std::move(message), std::move(tags)),
            std::nullopt,
            std::nullopt,
            std::chrono::system_clock::now(),
            {}};
}

TEST(LogsPanelTest, HeightIsClampedByTheWindowWhoseLimitWins)
{
    struct Case {
        double wanted;
        double dy; // of the grip, down positive
        double window;
        double shown;
    };
    // Where the window limits the height, the result is its height less 250: 350 gives 100 and
    // 1000 gives 750. At 500 that limit is exactly the wanted 250.
    const Case cases[] = {
        {250, 0, 350, 100},                           // a small window caps whatever was chosen
        {250, 0, 500, 250},                           //
        {250, 200, 1000, 150},                        // dragging down stops at 150
        {250, -900, 1000, 750}, {250, 200, 350, 100}, // below 400 the window's limit wins over 150
    };
    // A row without a drag goes straight to `shownHeight`; the others pass through `draggedHeight`
    // first, so they check both steps together. Dragging 250 by 200 would leave 50, which is
    // raised to 150; dragging by -900 would give 1150, which ends at 750.
    for (const Case &c : cases) {
        const double wanted =
            c.dy == 0 ? c.wanted : AppScreenLogsOutput::draggedHeight(c.wanted, c.dy, c.window);
        EXPECT_DOUBLE_EQ(AppScreenLogsOutput::shownHeight(wanted, c.window), c.shown)
            << c.wanted << " " << c.dy << " " << c.window;
    }
}

TEST(LogsPanelTest, LevelsAndTagsFilterTheLines)
{
    struct Case {
        LogEvent event;
        LogLevel level;
        QStringList tags;
        bool shown;
    };
    // The level is an inclusive threshold, so a warning passes a warning filter. An empty tag list
    // lets any tags through; otherwise one shared tag is enough, and an event without tags fails.
    const Case cases[] = {
        {event(LogLevel::info, "i"), LogLevel::warning, {}, false},
        {event(LogLevel::warning, "w"), LogLevel::warning, {}, true},
        {event(LogLevel::fatal, "f"), LogLevel::warning, {}, true},
        {event(LogLevel::wtf, "legacy between error and fatal"), LogLevel::error, {}, true},
        {event(LogLevel::verbose, "legacy below trace"), LogLevel::trace, {}, false},
        {event(LogLevel::trace, "t"), LogLevel::all, {}, true},
        {event(LogLevel::info, "t", {"tasks"}), LogLevel::all, {"api", "isolate"}, false},
        {event(LogLevel::info, "a", {"10.0.0.1", "api"}), LogLevel::all, {"api", "isolate"}, true},
        {event(LogLevel::info, "n"), LogLevel::all, {"api"}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppLogsModel::passes(c.event, c.level, c.tags), c.shown)
            << c.event.message.message.text.toStdString();
}

TEST(LogsPanelTest, ModelFollowsTheRingByAddedAndDroppedRowsOnly)
{
    // Four slots are few enough for a handful of lines to push older ones out.
    const auto ring = std::make_shared<AppMemoryLogOutput>(4);
    AppLogsModel model;
    model.setRing(ring);
    model.setFilter(LogLevel::info, {});
    // The spies are attached after the ring and the filter are set, so whatever those two calls
    // signal is not counted below.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    for (int i = 0; i < 3; ++i)
        ring->output(event(LogLevel::info, QString::number(i)));
    // The filtered line still takes a ring slot. It makes no row, so the sync reports three added
    // rather than four.
    ring->output(event(LogLevel::debug, "filtered out"));
    auto sync = model.sync();
    EXPECT_EQ(sync.added, 3);
    EXPECT_EQ(model.rowCount(), 3);
    // Three more: the ring keeps the last four, so rows 0 … 2 go and 3 … 5 come.
    for (int i = 3; i < 6; ++i)
        ring->output(event(LogLevel::info, QString::number(i)));
    // The ring now holds the debug line and 3, 4 and 5. The slot of the debug line is the reason
    // why three rows are left and not four.
    sync = model.sync();
    EXPECT_EQ(sync.dropped, 3);
    EXPECT_EQ(sync.added, 3);
    EXPECT_EQ(model.event(0).message.message.text, QStringLiteral("3"));
    EXPECT_EQ(model.event(2).message.message.text, QStringLiteral("5"));
    // Lines that came and went between two looks are never shown.
    for (int i = 6; i < 16; ++i)
        ring->output(event(LogLevel::info, QString::number(i)));
    sync = model.sync();
    EXPECT_EQ(sync.dropped, 3);
    EXPECT_EQ(sync.added, 4);
    EXPECT_EQ(model.event(0).message.message.text, QStringLiteral("12"));
    EXPECT_EQ(resets.count(), 0);
    // One insertion for each of the three syncs, however many rows came, and one removal for each
    // of the last two; the first had nothing to drop.
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(removed.count(), 2);
}

TEST(LogsPanelTest, TagColoursFollowTheLevel)
{
    const UiThemePtr theme = UiTheme::dark(1);
    const auto &scheme = theme->colorScheme();
    EXPECT_EQ(AppLogEntry::colorByLogLevel(LogLevel::trace, *theme), scheme.text().secondary());
    EXPECT_EQ(AppLogEntry::colorByLogLevel(LogLevel::info, *theme), scheme.text().primary());
    EXPECT_EQ(AppLogEntry::colorByLogLevel(LogLevel::warning, *theme), scheme.warning().main);
    EXPECT_EQ(AppLogEntry::colorByLogLevel(LogLevel::fatal, *theme), scheme.error().main);
    // The level `wtf` passes an error filter but is not drawn in the error colour.
    EXPECT_EQ(AppLogEntry::colorByLogLevel(LogLevel::wtf, *theme), scheme.text().regular());
    // The error's text follows the message after a single space, so a message that ends in a colon
    // reads as one sentence.
    LogEvent failed = event(LogLevel::error, "Request failed:");
    failed.error = QStringLiteral("timeout");
    EXPECT_EQ(AppLogEntry::messageText(failed), QStringLiteral("Request failed: timeout"));
}

// The filter bar in a window, over its own level and tags.
class LogsFilterTest : public testing::Test {
protected:
    LogsFilterTest()
    {
        new UiThemeProvider(&window, UiTheme::light(1));
        filter = new AppLogsFilter(level, tags, &window);
        window.show();
    }
    // Finds a tag by its object name, "level:" or "tag:" before the value. It gives null if there
    // is none, and one of them if several share the name.
    UiTag *tag(const QString &name) const { return filter->findChild<UiTag *>(name); }

    QWidget window;
    StreamSubject<LogLevel> level{LogLevel::all};
    StreamSubject<QStringList> tags{QStringList{}};
    AppLogsFilter *filter;
};

TEST_F(LogsFilterTest, PickedTagsAreListedAsPickedAndRemovedTogether)
{
    // `add` publishes a whole new list. The repeated "api" gets a widget for each entry, yet one
    // click takes out both entries and leaves only "ui".
    tags.add({QStringLiteral("api"), QStringLiteral("api"), QStringLiteral("ui")});
    // Lets the new tags go through layout before the click, which is aimed at a widget's centre.
    QApplication::processEvents();
    EXPECT_EQ(filter->findChildren<UiTag *>(QStringLiteral("tag:api")).size(), 2);
    QTest::mouseClick(tag(QStringLiteral("tag:api")), Qt::LeftButton);
    EXPECT_EQ(tags.value(), QStringList{QStringLiteral("ui")});
    QApplication::processEvents();
    QTest::mouseClick(tag(QStringLiteral("level:warning")), Qt::LeftButton);
    EXPECT_EQ(level.value(), LogLevel::warning);
}

TEST_F(LogsFilterTest, TheBarKeepsItsTagsWhileTheChoicesChange)
{
    // A `QPointer` turns null when its widget is destroyed, so a bar that rebuilt its tags would
    // be noticed.
    const QPointer<UiTag> info = tag(QStringLiteral("level:info"));
    QTest::mouseClick(info, Qt::LeftButton);
    EXPECT_EQ(level.value(), LogLevel::info);
    level.add(LogLevel::error);
    tags.add({QStringLiteral("api")});
    const QPointer<UiTag> api = tag(QStringLiteral("tag:api"));
    tags.add({QStringLiteral("api"), QStringLiteral("ui")});
    // Carries out pending `deleteLater` calls now. Without this a replaced tag would still be
    // alive here, and the null checks would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The level's tag under the pointer and the first picked tag are the same widgets.
    ASSERT_FALSE(info.isNull());
    EXPECT_EQ(tag(QStringLiteral("level:info")), info.data());
    ASSERT_FALSE(api.isNull());
    EXPECT_EQ(tag(QStringLiteral("tag:api")), api.data());
    EXPECT_NE(tag(QStringLiteral("tag:ui")), nullptr);
}

// The list over a real logging session whose ring holds 40 lines.
class LogsListTest : public testing::Test {
protected:
    // The order matters: the settings with 40 lines go into the engine, the logging service starts
    // from that engine's settings, and only then is the list made. The window is ten rows of 18 px
    // high.
    LogsListTest()
    {
        AppSettings settings = AppSettings::defaults();
        settings.logging = settings.logging.copyWith(40);
        scope.engine = std::make_unique<testing_support::EngineScope>(settings);
        LoggingService::initialize(scope.engine->settingsService);
        new UiThemeProvider(&window, UiTheme::light(1));
        window.resize(600, 18 * 10);
        logs = new AppLogs(UiTheme::light(1), level, tags, {}, &window);
        logs->resize(window.size());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Logs the half-open range from `from` up to but not including `to`, through the "ui" logger.
    static void log(int from, int to)
    {
        for (int i = from; i < to; ++i)
            LoggingService::logger(LoggerNamesEnum::ui).i(QStringLiteral("line %1").arg(i));
    }

    // Gives the text of the row at height `y` of the view, or an empty string where no row lies.
    QString lineAt(int y) const
    {
        const QModelIndex index = logs->indexAt(QPoint(10, y));
        return index.isValid() ? logs->logsModel()->event(index.row()).message.message.text : QString();
    }

    testing_support::ShellScope scope;
    StreamSubject<LogLevel> level{LogLevel::all};
    StreamSubject<QStringList> tags{QStringList{}};
    QWidget window;
    AppLogs *logs;
};

TEST_F(LogsListTest, ScrolledUpTheLinesInViewStayWhileTheFullRingMoves)
{
    log(0, 60); // the ring is full
    logs->syncNow();
    ASSERT_EQ(logs->logsModel()->rowCount(), 40);
    EXPECT_EQ(lineAt(18 * 10 - 5), QStringLiteral("line 59")); // it follows the end
    logs->verticalScrollBar()->setValue(18 * 20);
    const QString shown = lineAt(20);
    // Five new lines push out 20 to 24, so the remaining rows move up by five. The scroll position
    // has to move with them for the same text to stay at the same height.
    log(60, 65);
    logs->syncNow();
    EXPECT_FALSE(logs->followsEnd());
    EXPECT_EQ(lineAt(20), shown);
    // Back at the end it follows again.
    logs->verticalScrollBar()->setValue(logs->verticalScrollBar()->maximum());
    // Scrolling to the maximum is enough to follow again; no other call is needed.
    log(65, 70);
    logs->syncNow();
    EXPECT_EQ(lineAt(18 * 10 - 5), QStringLiteral("line 69"));
}

TEST_F(LogsListTest, ClicksOnTheTimeSwitchTheFormatAndOnATagFilter)
{
    log(0, 3);
    logs->syncNow();
    // The row exists only after the sync, so its rectangle is read here and not earlier.
    const QRect row = logs->visualRect(logs->logsModel()->index(0));
    // The time stands at the left edge of the row, so x = 8 hits it. The first click switches to
    // the full format and the second switches back.
    QTest::mouseClick(logs->viewport(), Qt::LeftButton, {}, QPoint(8, row.center().y()));
    EXPECT_EQ(logs->dateFormatSubject().value(), AppDateFormat::dateTimeFull);
    QTest::mouseClick(logs->viewport(), Qt::LeftButton, {}, QPoint(8, row.center().y()));
    EXPECT_EQ(logs->dateFormatSubject().value(), AppDateFormat::time);
    // The first tag of a "ui" line is the logger's name, after the time.
    const LogEvent &first = logs->logsModel()->event(0);
    // The width of the time depends on the font, so a separate entry is asked pixel by pixel where
    // the first tag starts. The limit of 400 ends the search if it finds none.
    int x = 0;
    AppLogEntry entry;
    entry.setTheme(UiTheme::light(1));
    while (x < 400 && !std::holds_alternative<AppLogEntry::TagPart>(entry.partAt(first, x)))
        ++x;
    QTest::mouseClick(logs->viewport(), Qt::LeftButton, {}, QPoint(x + 2, row.center().y()));
    EXPECT_EQ(tags.value(), QStringList{QStringLiteral("ui")});
    // The three lines carry the "ui" tag that was just picked, so the filter keeps them all.
    logs->syncNow();
    EXPECT_EQ(logs->logsModel()->rowCount(), 3);
}

TEST_F(LogsListTest, AnErrorsKeyReadsInTheWindowsLanguageHereAndInEnglishInTheFiles)
{
    // The wording for the files and the language of the window are set apart, and both before the
    // first event is made.
    AppLogPrinter::setWording(englishLogText);
    Translator::instance().setLanguage(QStringLiteral("ru"));
    // An error with an argument whose inner error is another error's key, and a warning about an
    // error caught elsewhere; a text no translation holds reads as it is.
    AppException(QStringLiteral("error.operation_cancelled"),
                 {.innerError = QStringLiteral("error.repository.device_not_unlocked"),
                  .messageParams = QStringList{QStringLiteral("No session")}});
    LoggingService::logger(LoggerNamesEnum::ui)
        .w(QStringLiteral("Task callback failed:"),
           {.error = LogText::ofError(
                std::make_exception_ptr(AppException(QStringLiteral("error.unsupported"))))});
    AppException(QStringLiteral("Socket error"), {.messageParams = QStringList{QStringLiteral("closed")}});
    logs->syncNow();
    const AppLogsModel &model = *logs->logsModel();
    // Four rows come from three statements. Constructing an `AppException` already logs it,
    // without a throw, so the one built as an argument of the warning is row 1 and the warning
    // itself is row 2.
    ASSERT_EQ(model.rowCount(), 4);
    // The display text is translated when it is read, from the keys the event keeps.
    const auto shown = [&](int row) { return model.data(model.index(row), Qt::DisplayRole).toString(); };
    EXPECT_EQ(shown(0),
              QStringLiteral("[exceptions]Операция отменена. No session Устройство не разблокировано. "
                             "Проверьте учётные данные"));
    EXPECT_EQ(shown(2), QStringLiteral("[ui]Task callback failed: Действие не поддерживается"));
    EXPECT_EQ(shown(3), QStringLiteral("[exceptions]Socket error: closed"));
    // The event keeps the key and its argument; the file's lines are in English.
    const LogEvent &cancelled = model.event(0);
    EXPECT_EQ(cancelled.message.message, LogText(QStringLiteral("error.operation_cancelled"),
                                                 QStringList{QStringLiteral("No session")}));
    // Only the end is compared, because what stands before the tag is not part of this check. The
    // error takes the next line of the event.
    EXPECT_TRUE(
        cancelled.lines[0].endsWith(QStringLiteral("[exceptions]Operation was cancelled. No session")))
        << cancelled.lines[0].toStdString();
    EXPECT_EQ(cancelled.lines[1], QStringLiteral("Device not unlocked. Check credentials"));
    EXPECT_EQ(model.event(2).lines[1], QStringLiteral("Action not supported"));

    // Both settings are shared by the whole process, so they are put back for the tests that
    // follow.
    Translator::instance().setLanguage(QStringLiteral("en"));
    AppLogPrinter::setWording({});
}

} // namespace
