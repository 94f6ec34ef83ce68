#pragma once

#include "models/common/firmware_vendor_enum.h"
#include "runtime/device_ip_address.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

class Miner;
class NetworkGroupController;
class NetworkGroupListController;

// The password logins in force as the devices use them. That is the group's own method of a
// family when the group's unlock methods set one, else the application's.
namespace saved_unlock_password {

// After `devices` of a group took a new login password: the method in force there of each family
// whose password the window changes logs in with it from now on, remembering those devices for
// it, and keeps the passwords before while devices may still open with them
// (UnlockMethod::withPasswordChangedTo). Either becomes a password login with the new text,
// while an API key login stays as it is. What the logins reported before is stored first.
void store(NetworkGroupController &group, const QString &password,
           const std::vector<DeviceIpAddress> &devices);

// Remembers, in the method in force for each device, the password that a login found to open
// it (password_logins), so that a kept password stays while a device opens with it and each
// device is tried first with its own. The logins come one by one, and are stored a batch at a
// time, a second after the first of them: one save of the settings, one change of each group.
// One per groups list, which holds the groups it changes.
class LoginRecorder : public QObject {
public:
    explicit LoginRecorder(NetworkGroupListController &groups);
    ~LoginRecorder() override;

    // Stores what the logins reported so far.
    void flush();
    // Stores it and hears no more logins.
    void stop();

private:
    struct Opened {
        quint64 groupId;
        bool groupsOwn; // the group's own method was in force for the login
        FirmwareVendorEnum family;
        DeviceIpAddress device;
        QString password;
    };

    void opened(const Miner &miner, const QString &password);

    NetworkGroupListController &_groups;
    std::vector<Opened> _pending;
    QTimer _batch;
};

} // namespace saved_unlock_password
