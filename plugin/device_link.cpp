/*
 * Logs in to a device over libssh and runs commands on it, throwing the reason for each failure.
 * The constructor prepares the known-hosts file, connects, checks the host key and only then logs
 * in, holding one process-wide mutex throughout, so logins take turns. Each command then gets a
 * channel of its own on that session, which stays open until the object is destroyed.
 */
#include "device_link.h"

#include <cstdlib>
#include <filesystem>
#include <libssh/libssh.h>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>

using namespace std::chrono;

namespace {

constexpr const char *account = "root";

// Every call checks and may add a host key; one at a time keeps the file whole.
std::mutex &knownHostsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Being noreturn, this may end functions that return a value, as in dataFolder.
[[noreturn]] void fail(const std::string &reason)
{
    throw std::runtime_error(reason);
}

// The folder of the user's data, as the XDG base directories name it.
std::filesystem::path dataFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && *data)
        return data;
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share";
    fail("no data folder for the known SSH host keys (neither XDG_DATA_HOME nor HOME is set)");
}

// The known-hosts file, created readable by its owner only.
std::string preparedKnownHostsFile()
{
    const std::filesystem::path file = DeviceShell::knownHostsFile();
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    ::chmod(file.parent_path().c_str(), 0700);
    if (!std::filesystem::exists(file, error)) {
        // The mask turns the 0666 that fopen asks for into 0600. It belongs to the whole process,
        // so it is put back at once. Append mode leaves the content alone if the file has appeared
        // since the check.
        const mode_t previous = ::umask(0077);
        std::FILE *created = std::fopen(file.c_str(), "a");
        ::umask(previous);
        if (created)
            std::fclose(created);
    }
    return file.string();
}

} // namespace

// Owns the libssh handle. When the DeviceShell constructor throws, ~DeviceShell does not run, but
// this already built member is still destroyed and frees the handle.
struct DeviceShell::Session {
    ssh_session handle = ssh_new();
    std::string address;

    ~Session()
    {
        if (handle) {
            ssh_disconnect(handle);
            ssh_free(handle);
        }
    }

    std::string lastError() const { return ssh_get_error(handle); }

    // libssh reads `value` by the option's own type: text for the host, unsigned int for the port,
    // long for the timeouts, bool for the config switch. A variable of another type compiles but
    // is misread.
    void set(ssh_options_e option, const void *value)
    {
        if (ssh_options_set(handle, option, value) != SSH_OK)
            fail("SSH option not accepted: " + lastError());
    }

    void verifyHostKey(const std::string &knownHosts)
    {
        switch (ssh_session_is_known_server(handle)) {
        case SSH_KNOWN_HOSTS_OK:
            return;
        // OTHER means a key of another type is on record for this host; accepting it would let a
        // changed device pass as new.
        case SSH_KNOWN_HOSTS_CHANGED:
        case SSH_KNOWN_HOSTS_OTHER:
            fail("The SSH host key of " + address +
                 " is not the one trusted before: nothing was sent. If the device was replaced or "
                 "reinstalled, remove its line from " +
                 knownHosts);
        // Neither the file nor an entry exists yet, so this is first contact and the key is
        // recorded.
        case SSH_KNOWN_HOSTS_UNKNOWN:
        case SSH_KNOWN_HOSTS_NOT_FOUND:
            if (ssh_session_update_known_hosts(handle) != SSH_OK)
                fail("Cannot keep the SSH host key of " + address + ": " + lastError());
            return;
        case SSH_KNOWN_HOSTS_ERROR:
            break;
        }
        fail("Cannot check the SSH host key of " + address + ": " + lastError());
    }
};

DeviceShell::DeviceShell(const std::string &ip, int port, milliseconds timeout)
    : _session(std::make_unique<Session>())
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { ssh_init(); });
    Session &session = *_session;
    if (!session.handle)
        fail("SSH session could not be made");
    session.address = ip + ":" + std::to_string(port);
    const unsigned int sshPort = static_cast<unsigned int>(port);
    const long timeoutSeconds = static_cast<long>(duration_cast<seconds>(timeout).count());
    // The timeout is split in two: 2500 ms becomes 2 seconds and 500000 microseconds.
    const long timeoutMicroseconds =
        static_cast<long>(duration_cast<microseconds>(timeout % seconds(1)).count());
    // Keeps the user's and the system's SSH config files from altering the options set here.
    const bool processConfig = false;
    const std::lock_guard lock(knownHostsMutex());
    const std::string knownHosts = preparedKnownHostsFile();
    session.set(SSH_OPTIONS_HOST, ip.c_str());
    session.set(SSH_OPTIONS_PORT, &sshPort);
    session.set(SSH_OPTIONS_USER, account);
    session.set(SSH_OPTIONS_TIMEOUT, &timeoutSeconds);
    session.set(SSH_OPTIONS_TIMEOUT_USEC, &timeoutMicroseconds);
    session.set(SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
    session.set(SSH_OPTIONS_KNOWNHOSTS, knownHosts.c_str());
    // The system-wide list is replaced as well, so only the plugin's own file decides which keys
    // are known.
    session.set(SSH_OPTIONS_GLOBAL_KNOWNHOSTS, knownHosts.c_str());
    if (ssh_connect(session.handle) != SSH_OK)
        fail("Could not connect to " + session.address + ": " + session.lastError());
    session.verifyHostKey(knownHosts);
    // Must follow the key check. The "none" method succeeds only where the server asks for no
    // credentials; any other answer is a refusal.
    if (ssh_userauth_none(session.handle, nullptr) != SSH_AUTH_SUCCESS)
        fail(session.address + " refused the SSH login as " + account + ": " + session.lastError());
}

DeviceShell::~DeviceShell() = default;

std::string DeviceShell::banner() const
{
    const char *banner = ssh_get_serverbanner(_session->handle);
    return banner ? banner : "";
}

ShellOutcome DeviceShell::run(const std::string &command, steady_clock::time_point deadline)
{
    Session &session = *_session;
    ssh_channel channel = ssh_channel_new(session.handle);
    // Nothing closes the channel automatically, so every way out of this function has to call
    // this.
    const auto closeChannel = [&] {
        if (channel) {
            ssh_channel_close(channel);
            ssh_channel_free(channel);
        }
    };
    if (!channel || ssh_channel_open_session(channel) != SSH_OK ||
        ssh_channel_request_exec(channel, command.c_str()) != SSH_OK) {
        // Copied before closing, since closing talks to the device and may replace the session's
        // error text.
        const std::string reason = session.lastError();
        closeChannel();
        fail("Could not run a command on " + session.address + ": " + reason);
    }
    ShellOutcome outcome;
    char buffer[4096];
    // Once a text reaches the limit its bytes are still read but dropped, so a talkative command
    // is not stalled by a full channel window.
    const auto keep = [&](std::string &text, int bytes) {
        if (bytes > 0 && text.size() < 64 * 1024)
            text.append(buffer, static_cast<std::size_t>(bytes));
    };
    for (;;) {
        if (steady_clock::now() > deadline) {
            closeChannel();
            fail("Timed out on " + session.address);
        }
        // Both streams share `buffer`, so each read must be kept before the next. The 50 ms waits
        // let the deadline be checked again even when the command is silent.
        const int errorBytes = ssh_channel_read_timeout(channel, buffer, sizeof buffer, 1, 50);
        keep(outcome.errorOutput, errorBytes);
        const int outputBytes = ssh_channel_read_timeout(channel, buffer, sizeof buffer, 0, 50);
        keep(outcome.output, outputBytes);
        if (errorBytes == SSH_ERROR || outputBytes == SSH_ERROR) {
            const std::string reason = session.lastError();
            closeChannel();
            fail("A command on " + session.address + " failed: " + reason);
        }
        // End of file alone is not enough, as output may still be waiting; both reads must also
        // come back empty.
        if (errorBytes == 0 && outputBytes == 0 && ssh_channel_is_eof(channel))
            break;
    }
    // Stays negative when the device reported no status, which callers comparing with 0 take as
    // failure.
    outcome.exitStatus = ssh_channel_get_exit_status(channel);
    closeChannel();
    return outcome;
}

std::string DeviceShell::knownHostsFile()
{
    return (dataFolder() / "rigdeck-plugin" / "known_hosts").string();
}

std::string shellWord(const std::string &text)
{
    std::string word = "'";
    // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'. Empty
    // text gives '', still one word.
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}
