#pragma once

#include "services/isolate_service/isolate_messages.h"

#include <QHash>
#include <QObject>
#include <chrono>
#include <memory>

class DeviceConnections;
class QNetworkAccessManager;

// The worker-thread side of one pool worker: runs any number of pieces of work at once on
// the thread's event loop, interleaved at their waits, and reports each outcome through the
// sink. Every method runs on the worker thread (the main side posts queued calls). It keeps the
// thread's device connections (`DeviceConnections`) from its start to its end.
class IsolateWorker : public QObject {
public:
    // Called on the worker thread; must hand the message over to the main thread.
    using ResultSink = std::function<void(IsolateResultMessage)>;

    explicit IsolateWorker(ResultSink sink);
    ~IsolateWorker() override;

    // Runs first on the worker thread, before any work.
    void start();

    // `closeIsolate` fires every running piece of work's abort signal and ends the thread's
    // event loop once they have all finished, or after `closeGrace` at the latest.
    void handle(IsolateTaskControlMessage message);

    static constexpr std::chrono::milliseconds closeGrace{1000};

    // The network manager of the worker the caller runs on; null off the pool's workers.
    // Device clients send their requests through it.
    static QNetworkAccessManager *currentNetworkManager();

private:
    void run(QString taskId, IsolateAction action);
    void abort(const QString &taskId);
    void close();
    QCoro::Task<void> runAction(QString taskId, IsolateAction action, IsolateAbortSignal signal);
    void quitWhenIdle();

    ResultSink _sink;
    QHash<QString, IsolateAbortController> _abortControllers;
    std::unique_ptr<QNetworkAccessManager> _networkManager;
    // The device connections of the work run here, closed with the worker.
    std::unique_ptr<DeviceConnections> _connections;
    bool _closing = false;
};
