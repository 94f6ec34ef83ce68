#pragma once

#include "device_context.h"

#include <QTcpServer>

// The SSH port of one device: a real SSH server (libssh). It accepts the device's login
// account without credentials when the device has no password, runs each command through the
// device's family (which may change the device) and returns its output, error output and exit
// status. libssh blocks, so each connection is served on a thread of its own; what it reads or
// changes of the device happens on the main thread. The host key is made once per emulator run.
// A device that never answers accepts connections and says nothing; a slow one greets late.
class SshServer : public QTcpServer {
public:
    SshServer(DeviceRecord &device, const PortMap &ports, QObject *parent);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    DeviceRecord &_device;
    const PortMap &_ports;
};
