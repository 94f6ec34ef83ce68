/*
 * Runs repositories the way the engine does: a device bound to a repository starts one iteration
 * of a task, the receiver half of the handler fetches data in a worker, and the applier half then
 * changes the device's record on the main thread. The tests supply scripted handlers, wait for the
 * work to end and read the traces it left in the record, the task and the log. Identity strings,
 * cached HTTP clients and their time-outs are checked by direct calls, without any dispatch. The
 * last test sends real requests to local servers and aborts them. Devices are mostly disposed at
 * the end of a test, after their work has finished.
 */
#include "../tasks/started_task.h"
#include "bound_miner.h"
#include "device_api/device_api.h"
#include "engine_scope.h"
#include "exceptions/app_exception.h"
#include "exceptions/task_abort_exception.h"
#include "models/tasks/implementations/reboot_task.h"
#include "services/logging_service/logging_service.h"
#include "test_event_loop.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::EngineScope;
using testing_support::waitUntil;

namespace {

// The handler of ProbeTask: the receiver reads the payload as text in a worker, the
// applier writes what came back into the record's model and gives it as the result.
using TextHandler = RepositoryActionHandler<std::any, QString, QString>;

// A repository whose only handler is the test's.
class ScriptedRepository : public Repository {
public:
    explicit ScriptedRepository(TextHandler handler) : Repository({handlerOf<ProbeTask>(handler)}) { }
};

// Passes the payload through unchanged, so a task carrying "x" leaves "x" both in the device's
// model and in the task's result.
TextHandler echoHandler()
{
    return {
        .dataReceiver = [](DeviceApiRequest<std::any> request) -> QCoro::Task<QString> {
            // The cast throws std::bad_any_cast unless the payload holds exactly a QString, so a
            // task meant for this handler must be given its text as a QString.
            co_return std::any_cast<QString>(request.data);
        },
        .dataApplier =
            [](const DeviceApiRequest<std::any> &, QString data, Miner &miner) {
                miner.model = data;
                return data;
            },
    };
}

// Rethrows the stored exception to find out its type. The AppException branch comes first because
// handlers are tried in order and the general one could take the exception before it. An
// AppException without a message gives an empty text. The pointer must hold an exception:
// rethrowing a null one is undefined.
QString messageOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppException &exception) {
        return exception.message().value_or(QString());
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    }
}

class RepositoryTest : public testing::Test {
protected:
    // Keeps the order of the arguments, and the position in the list is the iteration number that
    // results and errors are filed under. The same device may be given several times to get
    // several iterations.
    template <typename... Miners>
    static MinersTask::Miners minersOf(Miners... miners)
    {
        return {miners...};
    }

    // GoogleTest builds a new fixture object for each test, so this is set up and torn down around
    // every one of them, and settings changed in one test do not reach the next.
    EngineScope engine;
};

TEST_F(RepositoryTest, receiverRunsInAWorkerOnACopyAndTheApplierOnTheMainThread)
{
    // The receiver's two fields are atomic because a worker writes them and the main thread reads
    // them. The applier's is a plain pointer, as that half is expected to run on the thread that
    // reads it.
    struct Seen {
        std::atomic<QThread *> receiverThread = nullptr;
        std::atomic<const ApiSession *> receiverSession = nullptr;
        QThread *applierThread = nullptr;
    };
    // Shared ownership lets both lambdas hold the notes for as long as the repository keeps its
    // handler.
    const auto seen = std::make_shared<Seen>();
    const ScriptedRepository repository({
        .dataReceiver = [seen](DeviceApiRequest<std::any> request) -> QCoro::Task<QString> {
            seen->receiverThread = QThread::currentThread();
            seen->receiverSession = request.apiSession.get();
            co_return std::any_cast<QString>(request.data) + QLatin1Char('@') + request.host.toString();
        },
        .dataApplier =
            [seen](const DeviceApiRequest<std::any> &, QString data, Miner &miner) {
                seen->applierThread = QThread::currentThread();
                miner.model = data;
                return QStringLiteral("applied");
            },
    });
    const auto miner = std::make_shared<BoundMiner>(QStringLiteral("10.0.0.5"), repository);
    const auto task = std::make_shared<ProbeTask>(minersOf(miner), false, QStringLiteral("read"));
    // Taken before the session is replaced below. The pointer serves only for comparing addresses
    // and is not dereferenced.
    const ApiSession *dispatchedSession = miner->apiSession.get();
    // Starting from 1970 makes the update visible: a time within the last sixty seconds can only
    // have been set by the run.
    miner->lastUpdate().add(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    // Held across the run to prove that applying builds a new shared copy and leaves one already
    // handed out untouched, with its model still empty.
    const auto copyBefore = miner->sharedCopy();

    auto work = miner->runMinerTask(*task, 0);
    // Whatever the record becomes meanwhile, the receiver works on what it was given.
    miner->apiSession = std::make_shared<const ApiSession>();
    const auto result = await(valueOf(work));

    EXPECT_EQ(std::any_cast<QString>(result), QStringLiteral("applied"));
    EXPECT_EQ(miner->model, QStringLiteral("read@10.0.0.5"));
    EXPECT_NE(seen->receiverThread.load(), QThread::currentThread());
    EXPECT_EQ(seen->applierThread, QThread::currentThread());
    EXPECT_EQ(seen->receiverSession.load(), dispatchedSession);
    EXPECT_GT(miner->lastUpdate().value(), QDateTime::currentDateTimeUtc().addSecs(-60));
    // The list's copy of the record is made again with what was applied.
    EXPECT_EQ(miner->sharedCopy()->model, QStringLiteral("read@10.0.0.5"));
    EXPECT_FALSE(copyBefore->model);
}

// Covers the two ways a missing handler shows itself: a direct call throws to its caller, while a
// running task files the error under the device's iteration and goes on with the others.
TEST_F(RepositoryTest, unsupportedTaskClassThrowsAtOnceAndTheOtherDevicesContinue)
{
    const ScriptedRepository scripted(echoHandler());
    const CountingRepository other; // has no handler for ProbeTask
    const auto first = std::make_shared<BoundMiner>(QStringLiteral("10.0.1.1"), scripted);
    const auto unsupported = std::make_shared<BoundMiner>(QStringLiteral("10.0.1.2"), other);
    const auto third = std::make_shared<BoundMiner>(QStringLiteral("10.0.1.3"), scripted);

    const auto lone = std::make_shared<ProbeTask>(minersOf(unsupported), false, QStringLiteral("x"));
    // The returned work is deliberately not awaited. Only an exception thrown by the call itself
    // can reach the handler below; one stored in the work would let ADD_FAILURE run.
    try {
        unsupported->runMinerTask(*lone, 0);
        ADD_FAILURE() << "no exception";
    } catch (const AppException &exception) {
        EXPECT_EQ(exception.message(), QStringLiteral("error.unsupported"));
    }

    const auto task =
        std::make_shared<ProbeTask>(minersOf(first, unsupported, third), false, QStringLiteral("x"));
    await(task->start());
    // Of three devices, iterations 0 and 2 succeed and iteration 1 fails, hence two results and an
    // error under key 1.
    EXPECT_EQ(task->results().size(), 2);
    // Must stop the test when the key is absent, because the next line dereferences what find
    // returns.
    ASSERT_TRUE(task->errors().contains(1));
    EXPECT_EQ(messageOf(*task->errors().find(1)), QStringLiteral("error.unsupported"));
    EXPECT_EQ(first->model, QStringLiteral("x"));
    EXPECT_EQ(third->model, QStringLiteral("x"));
    EXPECT_EQ(unsupported->model, std::nullopt);
}

TEST_F(RepositoryTest, identityAndClientKeyNameTheClassesInPlainText)
{
    const ScriptedRepository repository(echoHandler());
    const auto miner = std::make_shared<BoundMiner>(QStringLiteral("10.0.0.7"), repository);
    // The repository has no handler for this class. Building an identity does not need one, so
    // nothing is dispatched here.
    const RebootTask reboot({miner});

    // The parts are repository class, task class, iteration and address, without any namespace in
    // the class names. The client key leaves out task and iteration, so it stays the same for all
    // work on one device.
    EXPECT_EQ(repository.taskIdentity(reboot, *miner, 2),
              QStringLiteral("ScriptedRepository-RebootTask-2-10.0.0.7"));
    EXPECT_EQ(repository.clientCacheKey(*miner), QStringLiteral("ScriptedRepository-10.0.0.7"));
}

TEST_F(RepositoryTest, twoRepositoriesKeepTwoClientsForOneAddress)
{
    // Devices of another family at the same address get the client of their own repository.
    class PortRepository : public ScriptedRepository {
    public:
        PortRepository() : ScriptedRepository(echoHandler()) { }
        // Adds a port to the address, so the base URL alone tells which repository made a client.
        HttpClient createClient(const Miner &miner) const override
        {
            return HttpClient({.baseUrl = QStringLiteral("http://%1:8080").arg(miner.ip().toString())});
        }
    };
    const PortRepository port;
    const CountingRepository counting;
    const auto miner = std::make_shared<BoundMiner>(QStringLiteral("10.0.0.8"), counting);
    const ProbeTask task({miner});

    EXPECT_EQ(port.getDeviceBaseApiRequest(task, *miner, 0).client.baseUrl(),
              QStringLiteral("http://10.0.0.8:8080"));
    EXPECT_EQ(counting.getDeviceBaseApiRequest(task, *miner, 0).client.baseUrl(),
              QStringLiteral("http://10.0.0.8"));
    // Asks the first repository again after the second has served the same address: a cache shared
    // by address would now return the client without the port.
    EXPECT_EQ(port.getDeviceBaseApiRequest(task, *miner, 0).client.baseUrl(),
              QStringLiteral("http://10.0.0.8:8080"));
    miner->dispose();
    // The device is bound to the other repository, so the client made here is dropped by a call of
    // its own.
    port.disposeClient(*miner);
}

TEST_F(RepositoryTest, renewedClientCarriesTheNewTimeouts)
{
    const CountingRepository counting;
    const auto miner = std::make_shared<BoundMiner>(QStringLiteral("10.0.0.9"), counting);
    const ProbeTask task({miner});
    // Builds a request afresh at every call, so it reads the time-outs of the client in use at
    // that moment rather than those of one captured earlier.
    const auto clientTimeouts = [&] {
        return counting.getDeviceBaseApiRequest(task, *miner, 0).client.timeouts();
    };
    EXPECT_EQ(clientTimeouts(), (DeviceApiTimeouts{30s, 120s, 15s}));

    // A copy: changing it leaves the settings service as it was, and the device learns of the new
    // values through followSettings alone.
    AppSettings settings = engine.settingsService->settings();
    settings.timeouts.receive = 3.0;
    settings.timeouts.updateConnection = 4.5;
    miner->followSettings(settings);

    // The 4.5 seconds for connecting become 4500 ms in the first place and the 3.0 for receiving 3
    // s in the last; the middle value was not changed and stays at 120 s.
    EXPECT_EQ(clientTimeouts(), (DeviceApiTimeouts{4500ms, 120s, 3s}));
    miner->dispose();
}

TEST_F(RepositoryTest, progressMovesTheBarOfADetailedTaskOnly)
{
    const ScriptedRepository repository({
        .dataReceiver = [](DeviceApiRequest<std::any> request) -> QCoro::Task<QString> {
            // This must remain the last value that counts. If the whole number after it were taken
            // as progress, the iteration would stand at 1 instead of 0.5.
            request.report(0.5);
            request.report(1); // a whole number is no progress
            request.report(QStringLiteral("ignored"));
            co_return QString();
        },
        .dataApplier = [](const DeviceApiRequest<std::any> &, QString data, Miner &) { return data; },
    });
    for (const bool detailed : {true, false}) {
        const auto miner = std::make_shared<BoundMiner>(QStringLiteral("10.0.0.10"), repository);
        // The one device is listed four times to give the task four iterations, of which only
        // number 1 is run.
        const auto task = std::make_shared<ProbeTask>(minersOf(miner, miner, miner, miner), detailed);
        await(valueOf(miner->runMinerTask(*task, 1)));

        EXPECT_EQ(task->iterationsProgress().at(1), detailed ? 0.5 : 0.0) << detailed;
        // Half of one iteration out of four is 0.5 / 4 = 0.125. A task that is not detailed
        // ignores the report and stays at 0.
        EXPECT_EQ(task->progress(), detailed ? 0.125 : 0.0) << detailed;
        miner->dispose();
    }
}

TEST_F(RepositoryTest, logLinesOfTheReceiverGoToTheApiLoggerWithTheTaskTitle)
{
    AppSettings settings = AppSettings::defaults();
    // Lets the debug line of the receiver through. The settings are published before logging is
    // initialised from the same service.
    settings.logging.memoryLoggingLevel = LogLevel::trace;
    engine.settingsService->stream().add(settings);
    LoggingService::initialize(engine.settingsService);
    const ScriptedRepository repository({
        .dataReceiver = [](DeviceApiRequest<std::any> request) -> QCoro::Task<QString> {
            request.report(LeveledLogMessage(request.host, LogLevel::debug, QStringLiteral("from the device"),
                                             {.tags = {QStringLiteral("step")}}));
            co_return QString();
        },
        .dataApplier = [](const DeviceApiRequest<std::any> &, QString data, Miner &) { return data; },
    });
    const auto miner = std::make_shared<BoundMiner>(QStringLiteral("10.0.0.11"), repository);
    const auto task = std::make_shared<ProbeTask>(minersOf(miner));
    await(valueOf(miner->runMinerTask(*task, 0)));

    // The texts are copied out while the logging service still exists, since its memory output is
    // reached through the instance disposed below.
    std::vector<std::string> lines;
    for (const LogEvent &event : LoggingService::instance()->memoryOutput()->events())
        lines.push_back(event.lines.first().toStdString());
    LoggingService::dispose();
    miner->dispose();
    // Matching the end leaves whatever precedes the level unchecked. The message's own tag,
    // "step", comes after the logger's tag and the task's title.
    EXPECT_THAT(lines, testing::Contains(testing::EndsWith(
                           QStringLiteral("[D][10.0.0.11][api][Probe][step]from the device").toStdString())));
}

TEST_F(RepositoryTest, theReceiverReportsLogLinesFromTheLowestLevelThatTheLoggingSessionWrites)
{
    const struct {
        std::optional<LogLevel> memoryLevel; // none: no logging session
        LogLevel reportedFrom;
    } cases[] = {
        {std::nullopt, LogLevel::nothing},
        {LogLevel::trace, LogLevel::trace},
        {LogLevel::warning, LogLevel::warning},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(enumNameText(c.reportedFrom).toStdString());
        if (c.memoryLevel) {
            AppSettings settings = AppSettings::defaults();
            settings.logging.memoryLoggingLevel = *c.memoryLevel;
            engine.settingsService->stream().add(settings);
            LoggingService::initialize(engine.settingsService);
        }
        // Starts empty, so a receiver that never ran fails the comparison in every case. The
        // worker writes it through the reference, and it is read only after the work has been
        // awaited.
        std::optional<LogLevel> reportedFrom;
        const ScriptedRepository repository({
            .dataReceiver = [&reportedFrom](DeviceApiRequest<std::any> request) -> QCoro::Task<QString> {
                reportedFrom = request.reportedFrom;
                co_return QString();
            },
            .dataApplier = [](const DeviceApiRequest<std::any> &, QString data, Miner &) { return data; },
        });
        const auto miner = std::make_shared<BoundMiner>(QStringLiteral("10.0.0.13"), repository);
        const auto task = std::make_shared<ProbeTask>(minersOf(miner));
        await(valueOf(miner->runMinerTask(*task, 0)));
        // Ends the session in each round so that the next case starts from none. In the first case
        // there is no session to end.
        LoggingService::dispose();
        miner->dispose();
        EXPECT_EQ(reportedFrom, c.reportedFrom);
    }
}

// A time of last update means that the device answered. A failing applier therefore still moves
// it, while a failing receiver leaves it at 1970 and the applier uncalled.
TEST_F(RepositoryTest, applierFailureStillMovesLastUpdateButReceiverFailureDoesNot)
{
    struct Case {
        bool receiverFails;
        QString error;
        bool lastUpdateMoves;
    } cases[] = {
        {false, QStringLiteral("applier failed"), true},
        {true, QStringLiteral("receiver failed"), false},
    };
    for (const auto &c : cases) {
        bool applied = false;
        const ScriptedRepository repository({
            .dataReceiver = [fails = c.receiverFails](DeviceApiRequest<std::any>) -> QCoro::Task<QString> {
                if (fails)
                    throw AppException(QStringLiteral("receiver failed"));
                co_return QString();
            },
            .dataApplier = [&applied](const DeviceApiRequest<std::any> &, QString, Miner &) -> QString {
                // The lambda spells out its QString return type because a body that only throws
                // would be deduced as returning void.
                applied = true;
                throw AppException(QStringLiteral("applier failed"));
            },
        });
        const auto miner = std::make_shared<BoundMiner>(QStringLiteral("10.0.0.12"), repository);
        const auto task = std::make_shared<ProbeTask>(minersOf(miner));
        const auto longAgo = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        miner->lastUpdate().add(longAgo);

        // Storing the exception lets the checks below run after the failure, outside the handler.
        std::exception_ptr error;
        try {
            await(valueOf(miner->runMinerTask(*task, 0)));
        } catch (...) {
            error = std::current_exception();
        }
        EXPECT_EQ(messageOf(error), c.error);
        EXPECT_EQ(applied, !c.receiverFails);
        EXPECT_EQ(miner->lastUpdate().value() != longAgo, c.lastUpdateMoves) << c.error.toStdString();
        miner->dispose();
    }
}

// Accepts connections and never answers; notes when a client goes away.
class SilentServer {
public:
    SilentServer()
    {
        // Without a port number the system picks a free one, so the URL can be asked for only once
        // the constructor has run.
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied until
            // it returns null. The sockets remain children of the server and are deleted with it.
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                ++accepted;
                QObject::connect(socket, &QTcpSocket::disconnected, [this] { ++closed; });
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()); }

    // Both counters are declared before the server, so they are destroyed after it and after the
    // sockets it owns, whose signals write to them.
    int accepted = 0;
    int closed = 0;

private:
    QTcpServer _server;
};

TEST_F(RepositoryTest, abortingATaskCancelsTheHttpRequestsOfItsReceivers)
{
    // A device family whose receiver makes one real request, to a server that never answers.
    class HttpRepository : public Repository {
    public:
        // Each device at the server's URL of its address.
        explicit HttpRepository(QHash<QString, QString> baseUrls)
            : Repository({handlerOf<ProbeTask>(RepositoryActionHandler<std::any, void, Json>{
                  .dataReceiver = [](DeviceApiRequest<std::any> request) -> QCoro::Task<Json> {
                      // Created once, on first use, and shared by the receivers of all devices,
                      // which may run in different workers.
                      static const DeviceApi api;
                      // The payload is replaced by an empty one, as a GET sends no data, while the
                      // rest of the request is copied along. The converter hands the parsed JSON
                      // on unchanged.
                      auto reply = api.performRequest(
                          DeviceApiFetchRequest<std::monostate, Json>::fromDeviceApiRequest(
                              HttpMethod::get, QStringLiteral("/stats"),
                              [](const Json &json) { return json; }, request.copyWithData(std::monostate{})));
                      co_return co_await reply;
                  },
                  .dataApplier = emptyApplier,
              })}),
              _baseUrls(std::move(baseUrls))
        { }
        // All three time-outs are 60 s, so a connection that closes within a few seconds was
        // closed by the abort and not by a time-out.
        HttpClient createClient(const Miner &miner) const override
        {
            return HttpClient(
                {.baseUrl = _baseUrls.value(miner.ip().address()), .timeouts = {60s, 60s, 60s}});
        }

    private:
        QHash<QString, QString> _baseUrls;
    };
    // A server of its own for each device: requests to one endpoint take turns when their devices
    // share a worker, as they may where the pool has few workers.
    std::array<SilentServer, 3> servers;
    QHash<QString, QString> baseUrls;
    for (int i = 0; i < 3; ++i)
        baseUrls.insert(QStringLiteral("10.0.2.%1").arg(i + 1), servers[i].baseUrl());
    const HttpRepository repository(baseUrls);
    MinersTask::Miners miners;
    // QHash returns its keys in no particular order, so iteration 0 need not belong to the first
    // server. The checks below therefore look at all servers and all errors together.
    for (const QString &address : baseUrls.keys())
        miners.push_back(std::make_shared<BoundMiner>(address, repository));
    const auto task = std::make_shared<ProbeTask>(miners);
    const auto outcome = startInBackground(task);
    // Takes a pointer to a counter and wants exactly 1 on every server, so a repeated connection
    // would fail the test as well as a missing one.
    const auto all = [&](int SilentServer::*count) {
        return std::ranges::all_of(servers, [&](const SilentServer &server) { return server.*count == 1; });
    };
    // The abort must wait until each request has reached its server; earlier, some devices might
    // have no open connection to cancel.
    ASSERT_TRUE(waitUntil([&] { return all(&SilentServer::accepted); }));

    const auto abortedAt = std::chrono::steady_clock::now();
    task->abort(true);
    ASSERT_TRUE(waitUntil([&] { return task->errors().size() == 3 && all(&SilentServer::closed); }, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - abortedAt, 2s); // far below the 60 s time-outs
    // The iterations end with the cancellation of their requests, whereas the task as a whole ends
    // with a TaskAbortException, checked below.
    for (const auto &[iteration, error] : task->errors())
        EXPECT_THAT(exceptionText(error).toStdString(), testing::HasSubstr("cancelled")) << iteration;
    // The stored error is rethrown on the next line, so the task has to be finished by now.
    ASSERT_TRUE(outcome->done);
    EXPECT_THROW(std::rethrow_exception(outcome->error), TaskAbortException);
    for (const auto &miner : miners)
        miner->dispose();
}

} // namespace
