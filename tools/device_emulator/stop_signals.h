#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal, so that the event loop ends and every listener
// closes as on a normal exit.
class StopSignals : public QObject {
    Q_OBJECT
public:
    // Blocks both signals for the whole process; call before any thread starts, so that they
    // wait for the event loop instead of ending the process.
    static void block();

    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

signals:
    void stopRequested();

private:
    int _fd = -1;
    QSocketNotifier *_notifier = nullptr;
};
