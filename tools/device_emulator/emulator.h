#pragma once

#include "device_record.h"
#include "listener_set.h"
#include "protocols/ssh_server.h"
#include "service.h"

#include <QObject>
#include <QSslConfiguration>
#include <memory>
#include <vector>

// The emulated fleet: every device's record and one listener per device address and service port.
class Emulator : public QObject {
    Q_OBJECT
public:
    Emulator(std::vector<DeviceRecord> devices, const PortMap &ports);

    // How many listeners listen() opens.
    int listenerCount() const;
    // Binds every listener; throws std::runtime_error naming the first address and port that fails.
    void listen();

private:
    void serve(qintptr descriptor, DeviceRecord &device, Service service);

    std::vector<std::unique_ptr<DeviceRecord>> _devices; // kept in place: connections refer to them
    ListenerSet _listeners;
    SshSessions _sshSessions; // ends before the devices its sessions touch
    PortMap _ports;
    QSslConfiguration _tls;
};
