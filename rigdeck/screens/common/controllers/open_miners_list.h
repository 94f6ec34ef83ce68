#pragma once

#include "runtime/device_ip_address.h"

#include <memory>
#include <vector>

class NetworkGroupController;
class NetworkGroupListController;

// What the task history needs of the miners list on screen to show a task's failed devices:
// its group, the groups it may switch to, and the isolation of addresses. The miners list
// installs itself while it lives.
class OpenMinersList {
public:
    // The miners list on screen, else null.
    static OpenMinersList *current();

    virtual const std::shared_ptr<NetworkGroupController> &groupController() const = 0;
    virtual NetworkGroupListController *groupList() const = 0;
    virtual void changeGroup(std::shared_ptr<NetworkGroupController> group) = 0;
    // Shows only the devices of `addresses`.
    virtual void isolate(const std::vector<DeviceIpAddress> &addresses) = 0;

protected:
    OpenMinersList() = default;
    ~OpenMinersList();
    OpenMinersList(const OpenMinersList &) = delete;
    OpenMinersList &operator=(const OpenMinersList &) = delete;

    // Makes this list the current one, until it is uninstalled, destroyed or another installs
    // itself.
    void install();
    void uninstall();
};
