#pragma once

#include "runtime/isolate/isolate_abort_signal.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

// One command to run on a device over SSH, logged in as `user` without credentials.
struct SshCommand {
    QString host; // the numeric address
    quint16 port = 22;
    QString user;
    QString command;
    // Connecting, key exchange and login.
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(30)};
    // From the command's start to its end.
    std::chrono::milliseconds commandTimeout{std::chrono::minutes(5)};
};

struct SshCommandResult {
    // Absent when the device reported none.
    std::optional<int> exitStatus;
    // The last chunk of the command's error output, as it came.
    QByteArray lastErrorChunk;
};

// Runs commands on devices over SSH (libssh). libssh blocks, so each command runs on a thread of
// its own while the caller's event loop goes on; the caller resumes on its own thread.
//
// Host keys are trusted on first use and pinned in `knownHostsFile` (created readable by its
// owner only): a key that differs from the pinned one fails the command before anything is
// sent, with an error naming the address. No user or system SSH configuration is read.
// Failures throw AppException; the abort signal ends the command within a tenth of a second
// of its firing (a connection attempt within its time-out).
class SshClient {
public:
    static QCoro::Task<SshCommandResult> run(SshCommand command, QString knownHostsFile,
                                             std::optional<IsolateAbortSignal> cancelToken = {});

    // Where the application pins host keys: "known_hosts" in its data folder; none without one.
    static std::optional<QString> knownHostsFile();
};
