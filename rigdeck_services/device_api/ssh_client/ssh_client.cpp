/*
 * Runs one command over SSH on a detached thread and hands its result or exception to the awaiting
 * coroutine through a promise. The thread connects, checks the host key, logs in, starts the
 * command and drains its output until the end, in that order, since each step relies on the one
 * before. A shared atomic flag carries cancellation to the thread, which looks at it only while
 * the command runs. The file of known hosts is shared by all commands and guarded by a mutex.
 */
#include "device_api/ssh_client/ssh_client.h"

#include "exceptions/app_exception.h"
#include "util/files/base_directories.h"
#include "util/files/owner_only.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <atomic>
#include <libssh/libssh.h>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono;

// The pinned keys are read and written by one command at a time.
std::mutex &knownHostsMutex()
{
    static std::mutex mutex;
    return mutex;
}

[[noreturn]] void fail(const QString &message)
{
    throw AppException(message);
}

QString lastError(ssh_session session)
{
    return QString::fromUtf8(ssh_get_error(session));
}

// Owns the libssh session, so that every throw on the way out also disconnects and frees it. The
// handle is null when `ssh_new` fails.
struct Session {
    ssh_session handle = ssh_new();
    ~Session()
    {
        if (handle) {
            ssh_disconnect(handle);
            ssh_free(handle);
        }
    }
};

// Must be declared after the `Session` it belongs to: locals are destroyed in reverse order, and
// the channel has to be freed while its session still exists.
struct Channel {
    ssh_channel handle;
    ~Channel()
    {
        if (handle) {
            ssh_channel_close(handle);
            ssh_channel_free(handle);
        }
    }
};

// The file exists, readable and writable by its owner only, before libssh appends to it.
void prepareKnownHostsFile(const QString &path)
{
    owner_only::makePath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Cannot create the file of known SSH hosts %1: %2")
                     .arg(path, file.errorString()));
        file.close();
    }
    // Set on every call, so a file that already existed with wider permissions is narrowed too.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void verifyHostKey(ssh_session session, const SshCommand &command, const QString &knownHostsFile)
{
    // Held over both the lookup and the append: otherwise two first connections to one device
    // could both find no key and both add a line.
    const std::lock_guard lock(knownHostsMutex());
    prepareKnownHostsFile(knownHostsFile);
    switch (ssh_session_is_known_server(session)) {
    case SSH_KNOWN_HOSTS_OK:
        return;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        fail(QStringLiteral("The SSH host key of %1 is not the one trusted before: nothing was sent. If the "
                            "device was replaced or reinstalled, remove its line from %2")
                 .arg(command.host, knownHostsFile));
    // First contact with this host: its key is pinned now, and later connections are compared with
    // it.
    case SSH_KNOWN_HOSTS_UNKNOWN:
    case SSH_KNOWN_HOSTS_NOT_FOUND:
        if (ssh_session_update_known_hosts(session) != SSH_OK)
            fail(QStringLiteral("Cannot keep the SSH host key of %1: %2")
                     .arg(command.host, lastError(session)));
        return;
    // Shares the failure below the switch, which a value not listed here would reach as well.
    case SSH_KNOWN_HOSTS_ERROR:
        break;
    }
    fail(QStringLiteral("Cannot check the SSH host key of %1: %2").arg(command.host, lastError(session)));
}

// `value` must point to the type libssh expects for `option`, which the compiler cannot check
// through a void pointer: unsigned int for the port, long for the time-outs.
void setOption(ssh_session session, ssh_options_e option, const void *value)
{
    if (ssh_options_set(session, option, value) != SSH_OK)
        fail(QStringLiteral("SSH option not accepted: %1").arg(lastError(session)));
}

SshCommandResult runBlocking(const SshCommand &command, const QString &knownHostsFile,
                             const std::atomic<bool> &cancelled)
{
    Session session;
    if (!session.handle)
        fail(QStringLiteral("SSH session could not be made"));
    const QByteArray host = command.host.toUtf8();
    const QByteArray user = command.user.toUtf8();
    const QByteArray knownHosts = QFile::encodeName(knownHostsFile);
    const unsigned int port = command.port;
    // libssh takes the time-out in two parts, whole seconds and the remaining microseconds: 1500
    // ms becomes 1 and 500000.
    const long timeoutSeconds = static_cast<long>(duration_cast<seconds>(command.connectTimeout).count());
    const long timeoutMicroseconds =
        static_cast<long>(duration_cast<microseconds>(command.connectTimeout % seconds(1)).count());
    const bool processConfig = false;
    setOption(session.handle, SSH_OPTIONS_HOST, host.constData());
    setOption(session.handle, SSH_OPTIONS_PORT, &port);
    setOption(session.handle, SSH_OPTIONS_USER, user.constData());
    setOption(session.handle, SSH_OPTIONS_TIMEOUT, &timeoutSeconds);
    setOption(session.handle, SSH_OPTIONS_TIMEOUT_USEC, &timeoutMicroseconds);
    setOption(session.handle, SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
    setOption(session.handle, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData());
    // The system-wide list is pointed at the same file, so that only keys pinned there count.
    setOption(session.handle, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, knownHosts.constData());

    if (ssh_connect(session.handle) != SSH_OK)
        fail(QStringLiteral("SSH connection to %1 failed: %2").arg(command.host, lastError(session.handle)));
    // Comes before the login, so that neither the user name nor the command goes to a device with
    // the wrong key.
    verifyHostKey(session.handle, command, knownHostsFile);
    if (ssh_userauth_none(session.handle, nullptr) != SSH_AUTH_SUCCESS)
        fail(QStringLiteral("%1 refused the SSH login as %2 without credentials: %3")
                 .arg(command.host, command.user, lastError(session.handle)));

    Channel channel{ssh_channel_new(session.handle)};
    // The order matters: a session channel must be open before it can take a command, and the
    // first failing step skips the rest.
    if (!channel.handle || ssh_channel_open_session(channel.handle) != SSH_OK ||
        ssh_channel_request_exec(channel.handle, command.command.toUtf8().constData()) != SSH_OK)
        fail(QStringLiteral("SSH command on %1 could not start: %2")
                 .arg(command.host, lastError(session.handle)));

    SshCommandResult result;
    // Fixed once, after the command was accepted: connecting does not use it up, and output does
    // not extend it.
    const auto deadline = steady_clock::now() + command.commandTimeout;
    char errorOutput[4096];
    char output[4096];
    for (;;) {
        // Looked at once per pass. Each pass waits at most about 50 ms on either stream, so a
        // silent command cannot delay this check or the deadline for long.
        if (cancelled)
            fail(QStringLiteral("Request cancelled."));
        if (steady_clock::now() > deadline)
            fail(QStringLiteral("SSH command on %1 timed out").arg(command.host));
        // The output is read only so that the command is never blocked on a full window.
        const int errorBytes =
            ssh_channel_read_timeout(channel.handle, errorOutput, sizeof errorOutput, 1, 50);
        const int outputBytes = ssh_channel_read_timeout(channel.handle, output, sizeof output, 0, 50);
        if (errorBytes == SSH_ERROR || outputBytes == SSH_ERROR)
            fail(QStringLiteral("SSH command on %1 failed: %2").arg(command.host, lastError(session.handle)));
        // Each chunk replaces the one before: 5000 bytes read as 4096 and then 904 leave just the
        // 904.
        if (errorBytes > 0)
            result.lastErrorChunk = QByteArray(errorOutput, errorBytes);
        // A pass without bytes may only mean a quiet command, so the end of file is required too.
        if (errorBytes == 0 && outputBytes == 0 && ssh_channel_is_eof(channel.handle))
            break;
    }
    // Negative when the device sent no status; the field then stays empty, distinct from a
    // reported 0.
    const int status = ssh_channel_get_exit_status(channel.handle);
    if (status >= 0)
        result.exitStatus = status;
    return result;
}

} // namespace

QCoro::Task<SshCommandResult> SshClient::run(SshCommand command, QString knownHostsFile,
                                             std::optional<IsolateAbortSignal> cancelToken)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { ssh_init(); });

    auto promise = std::make_shared<QPromise<SshCommandResult>>();
    // Shared by the thread and the abort callback, so it lasts as long as either needs it.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    QFuture<SshCommandResult> future = promise->future();
    promise->start();
    // Declared outside the `if` so that it lives in the coroutine's frame while the command runs.
    Subscription abort;
    if (cancelToken)
        abort = cancelToken->onAbort([cancelled] { *cancelled = true; });
    // The thread owns or shares everything it uses and refers to nothing in the coroutine's frame,
    // which may be gone before a detached thread ends.
    std::thread([promise, cancelled, command = std::move(command),
                 knownHostsFile = std::move(knownHostsFile)] {
        try {
            promise->addResult(runBlocking(command, knownHostsFile, *cancelled));
        } catch (...) {
            // An exception leaving the thread's function would terminate the process; stored here,
            // it is rethrown at the `co_await`.
            promise->setException(std::current_exception());
        }
        // Needed after either outcome: the coroutine waits for the future to finish.
        promise->finish();
    }).detach();
    co_return co_await future;
}

// Only composes the path; the file and its folder are made when a host key is first checked.
std::optional<QString> SshClient::knownHostsFile()
{
    const auto &support = BaseDirectories::appSupportDirectory();
    if (!support)
        return std::nullopt;
    return QDir(*support).filePath(QStringLiteral("data/known_hosts"));
}
