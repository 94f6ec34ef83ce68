/*
 * Hands coroutines to a pool of worker threads and checks on the main thread what comes back:
 * values, exceptions, sent progress, time-outs and aborts. Work starts on a worker as soon as it
 * is handed over, and a test then awaits the result through a small wrapper coroutine, during
 * which the main loop delivers callbacks and continuations. Where work ran is told by the name of
 * its thread, so workers are compared as text. Tests with their own pool get a fresh one of four
 * workers; the last one drives the process-wide pool and settings, which have to be disposed after
 * it.
 */
#include "exceptions/app_exception.h"
#include "services/isolate_service/isolate_service.h"
#include "services/isolate_service/isolate_task_id.h"
#include "services/logging_service/logging_service.h"
#include "test_event_loop.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QThread>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Only the worker count differs from the defaults, so adding these settings to a settings stream
// also puts back whatever another test step had changed, such as the theme.
AppSettings poolSettings(int isolatesNumber)
{
    AppSettings settings = AppSettings::defaults();
    settings.isolates.isolatesNumber = isolatesNumber;
    return settings;
}

// Turns a result into the task that `await` takes. The parameter is a copy held in the coroutine's
// frame, so it lives through the wait, and the caller can go on using its own copy to abort or to
// ask whether it is finished.
template <typename T>
QCoro::Task<T> valueOf(IsolateResult<T> result)
{
    co_return co_await result;
}

// The message of the AppException that awaiting `result` throws.
template <typename T>
QString failureOf(IsolateResult<T> result)
{
    // Nothing but an AppException is caught: an exception of another type leaves this function and
    // fails the test that called it.
    try {
        await(valueOf(result));
    } catch (const AppException &e) {
        return e.toString();
    }
    // Reached when the result gives a value after all; the text matches no expected message, so
    // the comparison in the test fails and shows why.
    return QStringLiteral("<no AppException>");
}

// Workers name their threads "appIsolate-", their index and a further part. Tests cut that down
// with section('-', 0, 1), which makes "appIsolate-2" of "appIsolate-2-abc".
QString workerName()
{
    return QThread::currentThread()->objectName();
}

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The pool's warnings, as the logs panel shows them.
std::vector<std::string> warnings()
{
    // Each line is the message, " | " and the error's text. section(']', 2) keeps what follows the
    // second ']', so "[a][b]Late" becomes "Late" and later brackets in the message survive. A
    // warning without an error ends in " | ".
    std::vector<std::string> lines;
    for (const LogEvent &event : LoggingService::instance()->memoryOutput()->events())
        if (event.level == LogLevel::warning)
            lines.push_back(event.lines.first().section(']', 2).toStdString() + " | " +
                            event.error.value_or(LogText()).toString().toStdString());
    return lines;
}

// Every test gets a new pool, so its first work without affinity goes to worker 0 and the ids and
// thread names in the expectations can be fixed.
class IsolateServiceTest : public testing::Test {
protected:
    // Members are built before this body runs and destroyed after the destructor's body, so
    // logging starts once the pool exists and is disposed before the pool ends.
    IsolateServiceTest() { LoggingService::initialize(nullptr); }
    ~IsolateServiceTest() override { LoggingService::dispose(); }

    // Shared with the pool, so a test can change the settings through the stream while the pool is
    // running.
    std::shared_ptr<SettingsService> settings = std::make_shared<SettingsService>(poolSettings(4));
    // Declared after the settings because it is built from them; for the same reason it is
    // destroyed before them.
    IsolateService pool{settings};
};

TEST_F(IsolateServiceTest, WorkRunsOnAWorkerWithItsOwnNetworkManagerAndYieldsItsValue)
{
    const int factor = 21;
    auto result = pool.runIsolatedTask([factor](IsolateAbortSignal,
                                                IsolateSender<std::monostate>) -> QCoro::Task<QStringList> {
        co_await QCoro::sleepFor(1ms); // the value survives a wait on the worker's loop
        // `factor` lives in the lambda object, not in the coroutine's frame. Reading it after the
        // wait gives 21 only while the lambda object is still alive, so the pool has to keep it
        // until the work ends.
        co_return QStringList{
            QString::number(factor * 2), workerName(),
            QString::number(IsolateWorker::currentNetworkManager() != nullptr),
            QString::number(IsolateWorker::currentNetworkManager()->thread() == QThread::currentThread())};
    });
    const auto values = await(valueOf(result));
    EXPECT_EQ(values[0], "42");
    EXPECT_TRUE(values[1].startsWith("appIsolate-0-")) << values[1].toStdString();
    EXPECT_EQ(values[2], "1");
    EXPECT_EQ(values[3], "1");
    EXPECT_TRUE(result.isFinished());
    EXPECT_EQ(IsolateWorker::currentNetworkManager(), nullptr) << "the main thread is no worker";
}

TEST_F(IsolateServiceTest, VoidWorkAndTheShorthandComplete)
{
    auto done = pool.runIsolatedTask(
        [](IsolateAbortSignal, IsolateSender<std::monostate>) -> QCoro::Task<void> { co_return; });
    EXPECT_NO_THROW(await(valueOf(done)));
    // The shorthand's return value goes to `await` directly, without the wrapper that a result
    // needs.
    EXPECT_EQ(await(pool.runIsolated([](auto, auto) -> QCoro::Task<int> { co_return 5; })), 5);
}

TEST_F(IsolateServiceTest, SentValuesReachTheCallbackOnTheMainThreadInOrderBeforeTheResult)
{
    // Filled by the callback on the main thread, the same thread that reads it below, so it needs
    // no lock. The flag beside each value records on which thread the callback ran.
    std::vector<std::pair<double, bool>> received;
    auto result = pool.runIsolatedTask<double>(
        [](IsolateAbortSignal, IsolateSender<double> send) -> QCoro::Task<int> {
            for (double progress : {0.25, 0.5, 1.0}) {
                send(progress);
                co_await QCoro::sleepFor(1ms);
            }
            co_return 3;
        },
        {.callback = [&](double progress) { received.emplace_back(progress, onMainThread()); }});
    // The count is taken in the step that follows the result directly. Were a value delivered
    // after the result, the pair would hold less than 3 here, even if all three had come in by the
    // time of the later checks.
    const auto value = await(valueOf(result).then([&](int v) { return std::pair(v, received.size()); }));
    EXPECT_EQ(value, std::pair(3, std::size_t{3})) << "every value arrives before the result";
    EXPECT_THAT(received,
                testing::ElementsAre(std::pair(0.25, true), std::pair(0.5, true), std::pair(1.0, true)));
}

// The listener throws on the main thread while it is given the 1. The answer 2 comes after it and
// must still arrive, so the exception may not end the delivery or become the result's failure.
TEST_F(IsolateServiceTest, AThrowingCallbackDoesNotStopTheWork)
{
    auto result = pool.runIsolatedTask<int>(
        [](IsolateAbortSignal, IsolateSender<int> send) -> QCoro::Task<int> {
            send(1);
            co_return 2;
        },
        {.callback = [](int) { throw std::runtime_error("listener broke"); }});
    EXPECT_EQ(await(valueOf(result)), 2);
}

TEST_F(IsolateServiceTest, ExceptionsOfTheWorkReachTheCallerUnchanged)
{
    struct Case {
        const char *name;
        // The argument is read by no case. The lambdas capture nothing, so their coroutines do not
        // depend on the life of the function object that started them.
        std::function<QCoro::Task<int>(bool)> work;
    };
    // Thrown before and after the work's first wait, as an AppException and as anything else.
    const std::vector<Case> cases{
        {"AppException at once",
         [](bool) -> QCoro::Task<int> {
             throw AppException(QStringLiteral("error.device"), {.messageParams = QStringList{"10.0.0.7"}});
             // Never reached, but it makes the lambda a coroutine: without it the exception would
             // leave the call itself instead of being stored in the task.
             co_return 0;
         }},
        {"AppException after a wait",
         [](bool) -> QCoro::Task<int> {
             co_await QCoro::sleepFor(1ms);
             throw AppException(QStringLiteral("error.device"), {.messageParams = QStringList{"10.0.0.7"}});
         }},
        {"std::runtime_error",
         [](bool) -> QCoro::Task<int> {
             co_await QCoro::sleepFor(1ms);
             throw std::runtime_error("parse failed");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // This lambda is no coroutine itself; it passes on the task made by its own copy of the
        // case's function.
        auto result = pool.runIsolatedTask(
            [work = c.work](IsolateAbortSignal, IsolateSender<std::monostate>) { return work(true); });
        try {
            await(valueOf(result));
            ADD_FAILURE() << "no exception";
        } catch (const AppException &e) {
            EXPECT_EQ(e.message(), "error.device");
            EXPECT_EQ(e.messageParams(), QStringList{"10.0.0.7"});
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "parse failed");
        }
    }
}

TEST_F(IsolateServiceTest, WorkGoesToTheWorkersInTurn)
{
    // All six are handed over before the first is awaited, so the turn is shown to depend on the
    // order of the calls and not on which worker is idle. With four workers, the fifth and sixth
    // go to 0 and 1 again.
    std::vector<IsolateResult<QString>> results;
    for (int i = 0; i < 6; ++i)
        results.push_back(
            pool.runIsolatedTask([](auto, auto) -> QCoro::Task<QString> { co_return workerName(); }));
    QStringList workers;
    for (auto &result : results)
        workers << await(valueOf(result)).section('-', 0, 1);
    EXPECT_EQ(workers, QStringList({"appIsolate-0", "appIsolate-1", "appIsolate-2", "appIsolate-3",
                                    "appIsolate-0", "appIsolate-1"}));
}

// A device's work (its address as affinity) always runs on one worker, whatever else runs
// meanwhile, and calls for it too; devices at every fourth address still spread over them all.
TEST_F(IsolateServiceTest, WorkOfOneAffinityStaysOnOneWorkerAndAffinitiesSpreadOverAll)
{
    // Awaits each piece of work before it returns, so the calls below follow one another. Without
    // an affinity the work takes the next worker in turn.
    const auto workerOf = [&](std::optional<quint32> affinity) {
        return await(valueOf(pool.runIsolatedTask(
                         [](auto, auto) -> QCoro::Task<QString> { co_return workerName(); },
                         IsolateTaskOptions<std::monostate>{.affinity = affinity})))
            .section('-', 0, 1);
    };
    QSet<QString> used;
    for (quint32 device = 0; device < 16; ++device) {
        const quint32 address = (127u << 24) + 4 * device + 1;
        const QString worker = workerOf(address);
        // Work without affinity in between moves the turn on, which must not move the device's
        // next work.
        workerOf(std::nullopt);
        EXPECT_EQ(workerOf(address), worker);
        QString calledOn;
        // There is no result to await for such a call, so the test waits until the name has been
        // filled in.
        pool.callOn(address, [&calledOn] { calledOn = workerName(); });
        ASSERT_TRUE(testing_support::waitUntil([&] { return !calledOn.isEmpty(); }));
        EXPECT_EQ(calledOn.section('-', 0, 1), worker);
        used << worker;
    }
    EXPECT_EQ(used.size(), pool.isolatesNumber());
}

TEST(IsolateTaskIdGeneratorTest, IdsNameTheWorkerTheIdentityAndSixteenCharactersFromYToLowercaseY)
{
    IsolateTaskIdGenerator ids;
    // The range runs from 'Y' to 'y' in character code, 33 characters in all: Y, Z, the six signs
    // between the cases such as '[' and '_', and a to y. The brackets around the identity are part
    // of the text passed in, not added by the generator.
    const QRegularExpression withIdentity(QStringLiteral("^2-\\[discovery-10\\.0\\.0\\.7\\]-[Y-y]{16}$"));
    const QRegularExpression withoutIdentity(QStringLiteral("^0-[Y-y]{16}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const auto id = ids.next(2, QStringLiteral("[discovery-10.0.0.7]"));
        EXPECT_TRUE(withIdentity.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
        EXPECT_TRUE(withoutIdentity.match(ids.next(0, std::nullopt)).hasMatch());
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST_F(IsolateServiceTest, WorkFailsAtItsTimeOutAndItsLateAnswerIsDroppedWithAWarning)
{
    // A long time-out set first must not hold back a shorter one set later.
    auto slow = pool.runIsolatedTask([](IsolateAbortSignal signal, auto) -> QCoro::Task<int> {
        // Ends only on an abort, so it is still pending when the shorter time-out strikes. It
        // takes worker 0, which puts the next work on worker 1, as the "1-" in the warnings shows.
        co_await signal.aborted();
        co_return 0;
    });
    auto late = pool.runIsolatedTask(
        [](auto, auto) -> QCoro::Task<int> {
            // Five times the limit of 30 ms, so the answer comes well after the result has failed.
            co_await QCoro::sleepFor(150ms);
            co_return 1;
        },
        {.overrideTaskTimeout = 30ms});
    EXPECT_EQ(failureOf(late), "Isolated task timeout reached");
    EXPECT_FALSE(slow.isFinished());

    // The first warning comes with the time-out, the second only with the late answer some 120 ms
    // later, hence the wait. The time-out carries no error, so its line ends after the bar.
    ASSERT_TRUE(waitUntil([] { return warnings().size() == 2; })) << testing::PrintToString(warnings());
    EXPECT_THAT(
        warnings(),
        testing::ElementsAre(
            testing::MatchesRegex(R"(Task timeout reached\. Task id: 1-[Y-y]{16} \| )"),
            testing::MatchesRegex(
                R"(Handling result of disposed task\. See details in error \| \{1-[Y-y]{16}, result\})")));
    // Lets the long work finish, and shows that the other work's time-out left it able to answer.
    slow.abort();
    EXPECT_EQ(await(valueOf(slow)), 0);
}

TEST_F(IsolateServiceTest, TheTimeOutIsTheSettingOfTheMomentTheWorkStarts)
{
    AppSettings quick = settings->settings();
    quick.isolates.isolateTaskTimeout = 0.03;
    // Added after the pool was built: a time-out read once at construction would miss it.
    settings->stream().add(quick);
    auto result = pool.runIsolatedTask([](IsolateAbortSignal signal, auto) -> QCoro::Task<int> {
        co_await signal.aborted();
        co_return 0;
    });
    EXPECT_EQ(failureOf(result), "Isolated task timeout reached");
}

TEST_F(IsolateServiceTest, AbortCancelsTheWorksPendingHttpRequest)
{
    QTcpServer silentDevice; // accepts and never answers
    ASSERT_TRUE(silentDevice.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(silentDevice.serverPort()));

    auto result = pool.runIsolatedTask([url](IsolateAbortSignal signal, auto) -> QCoro::Task<int> {
        QNetworkReply *reply = IsolateWorker::currentNetworkManager()->get(QNetworkRequest(url));
        // Tied to the signal before the wait starts, so that an abort can end a wait that the
        // device never would.
        signal.cancelOnAbort(reply);
        co_await reply;
        // Deletion happens when control is back in the worker's loop, so the reply can still be
        // asked for its error below.
        reply->deleteLater();
        co_return reply->error();
    });
    ASSERT_TRUE(waitUntil([&] { return silentDevice.hasPendingConnections(); }));
    QTcpSocket *connection = silentDevice.nextPendingConnection();
    // The request is the connection's once it went out on it: before that, the network manager
    // may still be taking the connection, and an abort then leaves it open for the next request.
    ASSERT_TRUE(waitUntil([&] { return connection->bytesAvailable() > 0; }));
    EXPECT_FALSE(result.isFinished());

    result.abort();
    // An abort is no exception here: the cancelled reply ends the wait and the work returns its
    // error code as an ordinary value.
    EXPECT_EQ(await(valueOf(result), 5s), QNetworkReply::OperationCanceledError);
    EXPECT_TRUE(waitUntil([&] { return connection->state() == QAbstractSocket::UnconnectedState; }))
        << "the request's connection is closed";
}

TEST_F(IsolateServiceTest, AbortingAContinuationAbortsItsSourceAndTheContinuationSeesItsSignal)
{
    auto source = pool.runIsolatedTask([](IsolateAbortSignal signal, auto) -> QCoro::Task<int> {
        co_await signal.aborted();
        co_return 7; // this work answers an abort with a value
    });
    auto continued = source.continueWith([](int value, IsolateAbortSignal signal) {
        EXPECT_TRUE(onMainThread());
        return std::pair(value, signal.isAborted());
    });
    // The abort goes from the continuation to its source, whose wait ends and gives 7; the
    // continuation then runs with that 7 and with its own signal aborted. If the abort stopped at
    // the continuation, the source would not end by itself.
    continued.abort();
    EXPECT_EQ(await(valueOf(continued)), std::pair(7, true));
}

TEST_F(IsolateServiceTest, ContinuationsChainOnTheMainThreadAndLetFailuresThrough)
{
    auto source = pool.runIsolatedTask([](auto, auto) -> QCoro::Task<int> { co_return 4; });
    // The first step returns a task and the second a plain value; either kind can be chained. The
    // 4 becomes "8" and then "8!".
    auto chained = source
                       .continueWith([](int value, IsolateAbortSignal) -> QCoro::Task<QString> {
                           co_await QCoro::sleepFor(1ms);
                           co_return QString::number(value * 2);
                       })
                       .continueWith([](QString text, IsolateAbortSignal) { return text + "!"; });
    EXPECT_EQ(await(valueOf(chained)), "8!");

    bool called = false;
    auto failing = pool.runIsolatedTask([](auto, auto) -> QCoro::Task<int> {
        throw AppException(QStringLiteral("error.unsupported"));
        co_return 0;
    });
    // The step must be skipped, with the source's exception passed on in place of its value.
    auto afterFailure = failing.continueWith([&](int, IsolateAbortSignal) {
        called = true;
        return 0;
    });
    EXPECT_EQ(failureOf(afterFailure), "error.unsupported");
    EXPECT_FALSE(called);
}

TEST_F(IsolateServiceTest, TypeErasedValuesArriveAsSentAndCastFailsForAnotherType)
{
    std::vector<double> sent;
    auto erased = pool.runIsolatedTask<std::any>(
        [](auto, IsolateSender<std::any> send) -> QCoro::Task<std::any> {
            // The double is wrapped in a std::any on the way, so the callback must ask for exactly
            // a double.
            send(0.5);
            co_return std::any(QString("x"));
        },
        {.callback = [&](std::any value) { sent.push_back(std::any_cast<double>(value)); }});
    EXPECT_EQ(await(valueOf(erased.cast<QString>())), "x");
    EXPECT_EQ(sent, std::vector{0.5});
    // The result has been awaited before and is cast a second time, now to a type it does not
    // hold.
    EXPECT_THROW(await(valueOf(erased.cast<int>())), std::bad_any_cast);
}

class IsolateServiceLifecycleTest : public testing::Test {
protected:
    ~IsolateServiceLifecycleTest() override
    {
        // The pool goes before the settings it was initialized with. The test has already disposed
        // the pool once, so a second call must do no harm.
        IsolateService::dispose();
        SettingsService::dispose();
    }

    static IsolateResult<QString> nameOfWorker()
    {
        return IsolateService::instance().runIsolatedTask(
            [](auto, auto) -> QCoro::Task<QString> { co_return workerName(); });
    }
};

TEST_F(IsolateServiceLifecycleTest, ANewWorkerCountReplacesThePoolFailingItsPendingWorkAtOnce)
{
    IsolateService::initialize(SettingsService::initialize(poolSettings(2)));
    // Uses worker 0, so of the work below `lost` goes to worker 1, `answered` to 0 and
    // `honoursAbort` to 1 again.
    EXPECT_EQ(await(valueOf(nameOfWorker())).section('-', 0, 1), "appIsolate-0");
    // Ignores the abort that the end of its worker brings, so its answer never comes.
    auto lost = IsolateService::instance().runIsolatedTask([](IsolateAbortSignal, auto) -> QCoro::Task<int> {
        co_await QCoro::sleepFor(std::chrono::seconds(30));
        co_return 2;
    });

    AppSettings otherTheme = SettingsService::instance()->settings();
    otherTheme.appearance.theme = QStringLiteral("light");
    const IsolateService *before = &IsolateService::instance();
    // A change of settings that leaves the worker count alone must not cost any pending work.
    SettingsService::instance()->stream().add(otherTheme);
    EXPECT_EQ(&IsolateService::instance(), before) << "the same worker count keeps the pool";

    // Handed out just before the change, or answering the abort: the old worker's answers
    // still count.
    auto answered =
        IsolateService::instance().runIsolatedTask([](auto, auto) -> QCoro::Task<int> { co_return 5; });
    auto honoursAbort =
        IsolateService::instance().runIsolatedTask([](IsolateAbortSignal signal, auto) -> QCoro::Task<int> {
            co_await signal.aborted();
            co_return 6;
        });

    SettingsService::instance()->stream().add(poolSettings(3));
    // Checked without turning the loop, so the pool has to be replaced within the call that adds
    // the settings.
    EXPECT_EQ(IsolateService::instance().isolatesNumber(), 3);
    EXPECT_EQ(failureOf(lost), "Isolate pool disposed before the task finished");
    EXPECT_EQ(await(valueOf(answered)), 5);
    EXPECT_EQ(await(valueOf(honoursAbort)), 6);
    EXPECT_EQ(await(valueOf(nameOfWorker())).section('-', 0, 1), "appIsolate-0")
        << "the new pool starts at worker 0";

    IsolateService::dispose();
    EXPECT_FALSE(IsolateService::exists());
    // The failure stays with the result: it can be awaited again, even when no pool is left.
    EXPECT_EQ(failureOf(lost), "Isolate pool disposed before the task finished");
}

} // namespace
