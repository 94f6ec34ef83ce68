#pragma once

#include <QString>
#include <chrono>
#include <list>
#include <mutex>

// Plain HTTP connections that a reply left open, kept for the next request to the same device.
// One set for the process, of descriptors: a device's next request may come from any worker
// thread, and each wraps the descriptor it takes in a socket of its own. Bounded: one per device
// (a device's exchanges that follow one another need no more), a few hundred in all (each holds
// a descriptor here and a connection on the device), each for a short idle time (devices close
// idle connections after a few seconds); one that the device closed or wrote to while idle is
// dropped when found. Expired ones are closed at the next take or put.
class IdleHttpConnections {
public:
    static constexpr int maxPerDevice = 1;
    static constexpr int maxTotal = 256;
    static constexpr std::chrono::seconds maxIdle{2};

    static IdleHttpConnections &instance();

    // A connected descriptor to `endpoint` ("host:port"), the one put back last; the caller
    // owns it. -1 when none is left.
    int take(const QString &endpoint);
    // Keeps `descriptor`, connected to `endpoint`, and owns it from now on.
    void put(const QString &endpoint, int descriptor);

private:
    IdleHttpConnections() = default;

    struct Idle {
        QString endpoint;
        int descriptor;
        std::chrono::steady_clock::time_point since;
    };

    // Closes the connections idle for too long. Under the lock.
    void closeExpired();

    std::mutex _mutex;
    std::list<Idle> _idle; // the oldest first
};
