#include "protocols/ssh_server.h"

#include "families/family.h"

#include <QMetaObject>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <mutex>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

namespace {

// The emulator's host key, made at the first connection, and the bind that hands it to every
// session; sessions are accepted one at a time.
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

// What the session needs of the device, read on the main thread.
struct Account {
    QString login;
    bool open = false; // no password: the account needs no credentials
};

// One SSH connection, served on its own thread.
class SshSession {
public:
    SshSession(int descriptor, QObject *mainThread, DeviceContext context)
        : _descriptor(descriptor), _mainThread(mainThread), _context(context)
    { }

    void serve()
    {
        const Behaviour behaviour = onMainThread([&] { return _context.device.behaviour; });
        if (behaviour.misbehaviour == Misbehaviour::noAnswer) {
            char buffer[4096];
            while (::recv(_descriptor, buffer, sizeof buffer, 0) > 0) { }
            ::close(_descriptor);
            return;
        }
        // The greeting, as every reply of a slow device, comes late.
        std::this_thread::sleep_for(behaviour.latency);
        ssh_session session = ssh_new();
        HostKey &key = hostKey();
        int accepted;
        {
            const std::lock_guard lock(key.mutex);
            accepted = ssh_bind_accept_fd(key.bind, session, _descriptor);
        }
        if (accepted == SSH_OK && ssh_handle_key_exchange(session) == SSH_OK)
            converse(session);
        ssh_disconnect(session);
        ssh_free(session);
    }

private:
    template <typename F>
    std::invoke_result_t<F> onMainThread(F work)
    {
        std::invoke_result_t<F> result{};
        QMetaObject::invokeMethod(
            _mainThread, [&] { result = work(); }, Qt::BlockingQueuedConnection);
        return result;
    }

    void converse(ssh_session session)
    {
        const Account account = onMainThread([&] {
            return Account{_context.device.login, _context.device.password.isEmpty()};
        });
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
                run(channel, command);
                return;
            }
            if (!handled)
                ssh_message_reply_default(message);
            ssh_message_free(message);
        }
    }

    void run(ssh_channel channel, const QString &command)
    {
        const SshOutcome outcome = onMainThread([&] {
            if (_context.device.behaviour.misbehaviour == Misbehaviour::failingCommands)
                return SshOutcome{.exitStatus = 1,
                                  .errorOutput = command.toUtf8() + ": Input/output error\n"};
            return _context.device.family->ssh(command, _context);
        });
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

    int _descriptor;
    QObject *_mainThread;
    DeviceContext _context;
};

} // namespace

SshServer::SshServer(DeviceRecord &device, const PortMap &ports, QObject *parent)
    : QTcpServer(parent), _device(device), _ports(ports)
{ }

void SshServer::incomingConnection(qintptr descriptor)
{
    std::thread([descriptor, mainThread = static_cast<QObject *>(this),
                 context = DeviceContext{_device, _ports, Service::ssh}] {
        SshSession(static_cast<int>(descriptor), mainThread, context).serve();
    }).detach();
}
