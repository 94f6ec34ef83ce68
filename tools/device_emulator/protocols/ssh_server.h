#pragma once

#include "device_context.h"

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TrafficLog;

// The SSH port of a device is a real SSH server (libssh). It accepts the device's login account
// without credentials when the device has no password, runs each command through the device's
// family (which may change the device) and returns its output, error output and exit status;
// one login may run several commands, one channel after the other.
// The host key is made once per emulator run. A device that never answers accepts connections
// and says nothing; a slow one greets late.
//
// libssh blocks, so each connection is served on a thread of its own. The device is read when
// the connection is accepted and changed on the main thread. When the sessions go, they shut
// their connections and wait for their threads, so that no thread outlives the devices or
// libssh.
class SshSessions {
public:
    SshSessions();
    ~SshSessions();
    SshSessions(const SshSessions &) = delete;
    SshSessions &operator=(const SshSessions &) = delete;

    // Serves the accepted connection `descriptor`, which the session closes when done, logging
    // the connection and each command in `traffic` when there is one. Main thread only.
    void serve(qintptr descriptor, DeviceContext context, TrafficLog *traffic = nullptr);

    // Set once the sessions are going; a waiting session gives up.
    bool stopping() const;
    // Waits `duration` unless the sessions stop first; false when they did.
    bool waitUnlessStopping(std::chrono::milliseconds duration) const;

    struct Session;

private:
    friend struct Session;
    void finished(int descriptor);

    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    mutable std::mutex _mutex;
    mutable std::condition_variable _stopped;
    bool _stopping = false;
    std::vector<Running> _running; // joined once done, at the next connection or at the end
    std::vector<int> _open;        // connections of running sessions
};
