#pragma once

#include <QHostAddress>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

// Every listening socket of the fleet behind one epoll descriptor, which alone is watched by
// the event loop: a wake-up costs what the listeners that have connections waiting cost, not
// what the whole fleet holds (the event loop would poll every descriptor it watches at every
// wake-up). Connections are accepted here and handed over as descriptors.
class ListenerSet : public QObject {
public:
    // Receives each accepted connection's descriptor (non-blocking), which it then owns.
    using Accepted = std::function<void(qintptr descriptor)>;

    // Throws std::runtime_error when no epoll descriptor can be had.
    ListenerSet();
    ~ListenerSet() override;

    // Listens on `address`:`port` (the address may be reused at once, as Qt's servers do)
    // with a queue of `backlog` connections; throws std::runtime_error with the system's
    // reason when it cannot.
    void listen(const QHostAddress &address, quint16 port, int backlog, Accepted onAccepted);

    int size() const { return static_cast<int>(_listeners.size()); }

private:
    struct Listener {
        int descriptor;
        Accepted onAccepted;
    };

    void acceptWaiting();

    int _epoll;
    QSocketNotifier *_notifier;
    std::vector<std::unique_ptr<Listener>> _listeners; // epoll's events point at them
};
