#include "protocols/ssh_server.h"

#include "families/family.h"
#include "traffic_log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <future>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <mutex>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// The emulator's host key, made when the first SSH port opens, and the bind that hands it to
// every session; sessions are accepted one at a time.
struct HostKey {
    std::mutex mutex;
    ssh_bind bind = nullptr;
};

HostKey &hostKey()
{
    static HostKey key;
    const std::lock_guard lock(key.mutex);
    if (!key.bind) {
        ssh_init();
        ssh_key generated = nullptr;
        if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &generated) != SSH_OK)
            throw std::runtime_error("cannot make an SSH host key");
        key.bind = ssh_bind_new();
        ssh_bind_options_set(key.bind, SSH_BIND_OPTIONS_IMPORT_KEY, generated);
    }
    return key;
}

// What the session needs of the device from the start, read on the main thread when the
// connection is accepted.
struct Account {
    QString login;
    bool open = false; // no password: the account needs no credentials
    Behaviour behaviour;
};

} // namespace

// One SSH connection, served on its own thread. The device is touched on the main thread only,
// and only while its sessions are not stopping: a command that arrives while the emulator shuts
// down changes nothing.
struct SshSessions::Session {
    int descriptor;
    DeviceContext context;
    Account account;
    SshSessions &sessions;
    // Where the commands are logged, as the requests of the connection: touched on the main
    // thread only.
    struct {
        TrafficLog *log;
        int connection;
    } traffic;

    void serve()
    {
        if (account.behaviour.misbehaviour == Misbehaviour::noAnswer) {
            char buffer[4096];
            while (::recv(descriptor, buffer, sizeof buffer, 0) > 0) { }
        } else if (sessions.waitUnlessStopping(account.behaviour.latency)) { // a slow device greets late
            ssh_session session = ssh_new();
            HostKey &key = hostKey();
            int accepted;
            {
                const std::lock_guard lock(key.mutex);
                accepted = ssh_bind_accept_fd(key.bind, session, descriptor);
            }
            if (accepted == SSH_OK && ssh_handle_key_exchange(session) == SSH_OK)
                converse(session);
            sessions.finished(descriptor);
            ssh_disconnect(session);
            ssh_free(session);
            return;
        }
        sessions.finished(descriptor);
        ::close(descriptor);
    }

    void converse(ssh_session session)
    {
        bool authenticated = false;
        ssh_channel channel = nullptr;
        while (ssh_message message = ssh_message_get(session)) {
            const int type = ssh_message_type(message);
            const int subtype = ssh_message_subtype(message);
            bool handled = false;
            if (type == SSH_REQUEST_AUTH && subtype == SSH_AUTH_METHOD_NONE && account.open &&
                QString::fromUtf8(ssh_message_auth_user(message)) == account.login) {
                authenticated = ssh_message_auth_reply_success(message, 0) == SSH_OK;
                handled = true;
            } else if (type == SSH_REQUEST_AUTH) {
                ssh_message_auth_set_methods(message, SSH_AUTH_METHOD_PASSWORD);
            } else if (authenticated && type == SSH_REQUEST_CHANNEL_OPEN && subtype == SSH_CHANNEL_SESSION &&
                       !channel) {
                channel = ssh_message_channel_request_open_reply_accept(message);
                handled = true;
            } else if (channel && type == SSH_REQUEST_CHANNEL && subtype == SSH_CHANNEL_REQUEST_EXEC) {
                const QString command = QString::fromUtf8(ssh_message_channel_request_command(message));
                ssh_message_channel_request_reply_success(message);
                ssh_message_free(message);
                // One command a channel; the client may open the next one on the same login.
                run(std::exchange(channel, nullptr), command);
                continue;
            }
            if (!handled)
                ssh_message_reply_default(message);
            ssh_message_free(message);
        }
    }

    // The command's outcome, made on the main thread; a failure without output when the emulator
    // stops meanwhile.
    SshOutcome outcomeOf(const QString &command) const
    {
        const SshOutcome stopped{.exitStatus = 255};
        QCoreApplication *application = QCoreApplication::instance();
        if (!application || sessions.stopping())
            return stopped;
        auto outcome = std::make_shared<std::promise<SshOutcome>>();
        std::future<SshOutcome> future = outcome->get_future();
        QMetaObject::invokeMethod(
            application,
            [outcome, command, context = context, misbehaviour = account.behaviour.misbehaviour,
             traffic = traffic]() mutable {
                if (traffic.log) // as the line a shell reads
                    traffic.log->replied(traffic.connection, command.toUtf8() + '\n');
                if (misbehaviour == Misbehaviour::failingCommands)
                    outcome->set_value(SshOutcome{
                        .exitStatus = 1, .errorOutput = command.toUtf8() + ": Input/output error\n"});
                else
                    outcome->set_value(context.device.family->ssh(command, context));
            },
            Qt::QueuedConnection);
        while (future.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout)
            if (sessions.stopping())
                return stopped;
        return future.get();
    }

    void run(ssh_channel channel, const QString &command)
    {
        const SshOutcome outcome = outcomeOf(command);
        if (!outcome.output.isEmpty())
            ssh_channel_write(channel, outcome.output.constData(),
                              static_cast<uint32_t>(outcome.output.size()));
        if (!outcome.errorOutput.isEmpty())
            ssh_channel_write_stderr(channel, outcome.errorOutput.constData(),
                                     static_cast<uint32_t>(outcome.errorOutput.size()));
        ssh_channel_request_send_exit_status(channel, outcome.exitStatus);
        ssh_channel_send_eof(channel);
        // Until the client has read everything and closes its side.
        char buffer[256];
        while (ssh_channel_read_timeout(channel, buffer, sizeof buffer, 0, 10000) > 0) { }
        ssh_channel_close(channel);
        ssh_channel_free(channel);
    }
};

SshSessions::SshSessions()
{
    hostKey();
}

SshSessions::~SshSessions()
{
    std::vector<Running> running;
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
        // The sessions' calls on their connections fail at once; the sessions close them.
        for (int descriptor : _open)
            ::shutdown(descriptor, SHUT_RDWR);
        running.swap(_running);
    }
    _stopped.notify_all();
    for (Running &session : running)
        session.thread.join();
}

void SshSessions::serve(qintptr descriptor, DeviceContext context, TrafficLog *traffic)
{
    const int socket = static_cast<int>(descriptor);
    Account account{context.device.login, context.device.family->sshLoginOpen(context.device),
                    context.device.behaviour};
    const int connection =
        traffic ? traffic->accepted(context.device.address, context.ports.port(context.service), false) : 0;
    const std::lock_guard lock(_mutex);
    std::erase_if(_running, [](Running &session) {
        if (!*session.done)
            return false;
        session.thread.join();
        return true;
    });
    _open.push_back(socket);
    auto done = std::make_shared<std::atomic<bool>>(false);
    _running.push_back(
        {std::thread([session = Session{socket, context, std::move(account), *this, {traffic, connection}},
                      done]() mutable {
             session.serve();
             *done = true;
         }),
         done});
}

bool SshSessions::stopping() const
{
    const std::lock_guard lock(_mutex);
    return _stopping;
}

bool SshSessions::waitUnlessStopping(std::chrono::milliseconds duration) const
{
    std::unique_lock lock(_mutex);
    return !_stopped.wait_for(lock, duration, [this] { return _stopping; });
}

void SshSessions::finished(int descriptor)
{
    const std::lock_guard lock(_mutex);
    std::erase(_open, descriptor);
}
