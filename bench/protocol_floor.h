#pragma once

// The floor that devices' own protocols set for a scan: a bare client that does the minimum a
// scan must, in plain C++ over non-blocking sockets, one epoll loop a thread, with OpenSSL for
// TLS. At every address it probes the web port; at a device it sends its family's request
// sequence (the requests a scan of one device of that family sent, in the order they were
// answered) one after another, each after the previous reply, over one kept connection per
// port, connecting again only where the device closed it (the cgminer API answers one command
// a connection). As many devices at a time as the scan, on as many threads as the worker pool.

#include "exchange_replay.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <stdexcept>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace protocol_floor {

struct Request {
    quint16 port;
    bool tls;
    QByteArray bytes; // with `exchange_replay::addressMark` for the device's address
};
using Sequence = std::vector<Request>;

// The request sequence of each device in a traffic log, by device address.
inline std::map<QString, Sequence> readSequences(const QString &path)
{
    struct Connection {
        QString device;
        quint16 port = 0;
        bool tls = false;
    };
    std::map<int, Connection> connections;
    std::map<QString, std::vector<std::pair<qint64, Request>>> answered;
    exchange_replay::readTraffic(
        path,
        [&](int number, const Json &entry) {
            connections[number] = {QString::fromStdString(entry.at("device").get<std::string>()),
                                   entry.at("port").get<quint16>(), entry.at("tls").get<bool>()};
        },
        [&](int number, const Json &entry, QByteArray request) {
            const Connection &connection = connections[number];
            answered[connection.device].push_back(
                {entry.at("replied").get<qint64>(), {connection.port, connection.tls, std::move(request)}});
        });
    std::map<QString, Sequence> sequences;
    for (auto &[device, requests] : answered) {
        std::stable_sort(requests.begin(), requests.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &[replied, request] : requests)
            sequences[device].push_back(std::move(request));
    }
    return sequences;
}

// An address of the scan and its device's sequence; none: nothing listens there.
struct Target {
    quint32 address;
    const Sequence *sequence;
};

// One thread's loop: takes the next address whenever it has room within its share of the
// parallel limit.
class ThreadFloor {
public:
    ThreadFloor(const std::vector<Target> &targets, std::atomic<size_t> &next, int parallel)
        : _targets(targets), _next(next), _parallel(parallel), _epoll(epoll_create1(EPOLL_CLOEXEC)),
          _tls(SSL_CTX_new(TLS_client_method()))
    {
        SSL_CTX_set_verify(_tls, SSL_VERIFY_NONE, nullptr);
    }
    ~ThreadFloor()
    {
        ::close(_epoll);
        SSL_CTX_free(_tls);
    }

    // Runs until no address is left; gives the first failure, if any.
    std::string run()
    {
        while (_inFlight < _parallel && startNext()) { }
        std::vector<epoll_event> events(64);
        while (_inFlight > 0) {
            const int ready = epoll_wait(_epoll, events.data(), int(events.size()), 10'000);
            if (ready <= 0)
                return "the protocol floor stalled";
            for (int i = 0; i < ready; ++i)
                handle(*static_cast<Link *>(events[i].data.ptr), events[i].events);
            // Devices whose links ended go on (or end) outside the events of the links.
            for (Device *device : std::exchange(_advancing, {}))
                advance(*device);
            _links.erase(
                std::remove_if(_links.begin(), _links.end(), [](const auto &link) { return link->dead; }),
                _links.end());
        }
        return _failure;
    }

private:
    enum class Stage { connecting, handshaking, sending, receiving, idle };

    struct Device;
    // One connection of a device.
    struct Link {
        Device *device;
        quint16 port;
        int fd = -1;
        SSL *ssl = nullptr;
        Stage stage = Stage::connecting;
        QByteArray out;
        qsizetype written = 0;
        QByteArray reply;
        bool probe = false; // a connect that only tells whether something listens
        int served = 0;     // replies read on it
        bool dead = false;
    };
    struct Device {
        quint32 address;
        const Sequence *sequence;
        size_t next = 0; // the request to send next
        std::map<quint16, Link *> kept;
    };

    bool startNext()
    {
        const size_t index = _next++;
        if (index >= _targets.size())
            return false;
        ++_inFlight;
        auto &device = *_devices.emplace_back(
            std::make_unique<Device>(Device{_targets[index].address, _targets[index].sequence, 0, {}}));
        if (!device.sequence) {
            if (!open(device, 80, false, true))
                --_inFlight; // refused at once: nothing there
            return true;
        }
        advance(device);
        return true;
    }

    // Sends the device's next request on its kept link to that port, or ends the device.
    void advance(Device &device)
    {
        if (device.next == device.sequence->size()) {
            for (auto &[port, link] : device.kept)
                closeLink(*link);
            device.kept.clear();
            finishDevice();
            return;
        }
        const Request &request = (*device.sequence)[device.next];
        auto found = device.kept.find(request.port);
        Link *link = found != device.kept.end() ? found->second : open(device, request.port, request.tls);
        if (!link)
            return;
        device.kept[request.port] = link;
        link->out =
            QByteArray(request.bytes)
                .replace(exchange_replay::addressMark, QHostAddress(device.address).toString().toLatin1());
        sendOn(*link);
    }

    void sendOn(Link &link)
    {
        link.written = 0;
        link.reply.clear();
        if (link.stage == Stage::idle) {
            link.stage = Stage::sending;
            watch(link, EPOLLOUT);
        }
    }

    // A new link, connecting; none when the connection was refused at once.
    Link *open(Device &device, quint16 port, bool tls, bool probe = false)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(device.address);
        auto &link = *_links.emplace_back(std::make_unique<Link>(Link{&device, port, fd}));
        link.probe = probe;
        if (tls) {
            link.ssl = SSL_new(_tls);
            SSL_set_fd(link.ssl, fd);
            SSL_set_connect_state(link.ssl);
        }
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 &&
            errno != EINPROGRESS) {
            if (probe)
                endLink(link);
            else
                fail("a device refused a connection", link);
            return nullptr;
        }
        epoll_event event{.events = EPOLLOUT, .data = {.ptr = &link}};
        epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &event);
        return &link;
    }

    void watch(Link &link, uint32_t events)
    {
        epoll_event event{.events = events, .data = {.ptr = &link}};
        epoll_ctl(_epoll, EPOLL_CTL_MOD, link.fd, &event);
    }

    void handle(Link &link, uint32_t events)
    {
        if (link.dead)
            return;
        if (link.stage == Stage::connecting) {
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(link.fd, SOL_SOCKET, SO_ERROR, &error, &length);
            if (link.probe) {
                if (error == 0)
                    fail("an address without device accepted a connection", link);
                else
                    endLink(link);
                finishDevice();
                return;
            }
            if (error != 0) {
                fail("a device refused a connection", link);
                return;
            }
            link.stage = link.ssl ? Stage::handshaking : Stage::sending;
        }
        if (link.stage == Stage::handshaking && !handshake(link))
            return;
        if (link.stage == Stage::sending && !send(link))
            return;
        if (link.stage == Stage::receiving && (events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
            receive(link);
    }

    bool handshake(Link &link)
    {
        const int result = SSL_do_handshake(link.ssl);
        if (result == 1) {
            link.stage = link.out.isEmpty() ? Stage::idle : Stage::sending;
            return true;
        }
        const int error = SSL_get_error(link.ssl, result);
        if (error == SSL_ERROR_WANT_READ)
            watch(link, EPOLLIN);
        else if (error == SSL_ERROR_WANT_WRITE)
            watch(link, EPOLLOUT);
        else
            fail("a TLS handshake failed", link);
        return false;
    }

    bool send(Link &link)
    {
        while (link.written < link.out.size()) {
            const char *from = link.out.constData() + link.written;
            const int size = int(link.out.size() - link.written);
            const long sent =
                link.ssl ? SSL_write(link.ssl, from, size) : ::send(link.fd, from, size, MSG_NOSIGNAL);
            if (sent <= 0) {
                const bool again = link.ssl ? SSL_get_error(link.ssl, int(sent)) == SSL_ERROR_WANT_WRITE
                                            : (errno == EAGAIN || errno == EWOULDBLOCK);
                if (!again) {
                    fail("a request could not be sent", link);
                    return false;
                }
                watch(link, EPOLLOUT);
                return false;
            }
            link.written += sent;
        }
        link.stage = Stage::receiving;
        watch(link, EPOLLIN);
        return true;
    }

    void receive(Link &link)
    {
        char buffer[16 * 1024];
        for (;;) {
            const long got = link.ssl ? SSL_read(link.ssl, buffer, sizeof buffer)
                                      : ::recv(link.fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                link.reply.append(buffer, got);
                if (exchange_replay::isWholeHttpReply(link.reply)) {
                    replied(link, false);
                    return;
                }
                continue;
            }
            const bool again = link.ssl ? SSL_get_error(link.ssl, int(got)) == SSL_ERROR_WANT_READ
                                        : got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            if (again)
                return;
            // The device closed: the reply of a port that answers one request a connection ends so.
            replied(link, true);
            return;
        }
    }

    void replied(Link &link, bool closed)
    {
        Device &device = *link.device;
        if (closed && link.reply.isEmpty() && link.served > 0) {
            // The device had closed the kept connection: the request goes again on a new one.
            Link *again = open(device, link.port, link.ssl != nullptr);
            closeLink(link);
            if (!again)
                return;
            device.kept[link.port] = again;
            again->out = link.out;
            return;
        }
        ++device.next;
        ++link.served;
        if (closed) {
            device.kept.erase(link.port);
            closeLink(link);
        } else {
            link.stage = Stage::idle;
            watch(link, 0);
        }
        _advancing.push_back(&device);
    }

    void closeLink(Link &link)
    {
        if (link.dead)
            return;
        endLink(link);
    }

    void endLink(Link &link)
    {
        link.dead = true;
        if (link.ssl)
            SSL_free(link.ssl);
        epoll_ctl(_epoll, EPOLL_CTL_DEL, link.fd, nullptr);
        ::close(link.fd);
    }

    void fail(const std::string &failure, Link &link)
    {
        if (_failure.empty())
            _failure = failure;
        Device &device = *link.device;
        endLink(link);
        if (link.probe)
            return;
        for (auto &[port, kept] : device.kept)
            if (kept != &link)
                closeLink(*kept);
        device.kept.clear();
        device.next = device.sequence->size();
        _advancing.push_back(&device);
    }

    void finishDevice()
    {
        --_inFlight;
        while (_inFlight < _parallel && startNext()) { }
    }

    const std::vector<Target> &_targets;
    std::atomic<size_t> &_next;
    int _parallel;
    int _inFlight = 0;
    int _epoll;
    SSL_CTX *_tls;
    std::vector<std::unique_ptr<Device>> _devices;
    std::vector<std::unique_ptr<Link>> _links;
    std::vector<Device *> _advancing;
    std::string _failure;
};

// Seconds for `targets` on `threads` threads, `parallel` addresses at a time altogether;
// throws when an exchange failed.
inline double floorSeconds(const std::vector<Target> &targets, int threads, int parallel)
{
    std::atomic<size_t> next = 0;
    std::vector<std::string> failures(threads);
    std::vector<std::thread> running;
    QElapsedTimer clock;
    clock.start();
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            ThreadFloor floor(targets, next, std::max(1, parallel / threads));
            failures[t] = floor.run();
        });
    for (auto &thread : running)
        thread.join();
    const double seconds = clock.nsecsElapsed() / 1e9;
    for (const std::string &failure : failures)
        if (!failure.empty())
            throw std::runtime_error("the protocol floor failed: " + failure);
    return seconds;
}

} // namespace protocol_floor
