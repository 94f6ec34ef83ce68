#pragma once

#include "models/settings/device_address_set.h"
#include "models/settings/unlock_type_enum.h"
#include "runtime/device_ip_address.h"
#include "util/json/json.h"

#include <QString>
#include <optional>
#include <vector>

// How to log in to one vendor's devices. For `apiKey` the key is held in `password`.
//
// After some devices of a family took a new password from the device list, the others may still
// have an earlier one. A password login then keeps each earlier password while a device it knows
// still opens with it: every password remembers the devices it opened last, a device is tried
// first with the password that opened it last, and a kept password goes once the last device it
// opened has opened with another one. A password nothing is known of yet (one kept by an older
// version, or one no device opened while the program watched) stays until the login is typed
// anew. The stored form without the devices, or without the earlier passwords, is the one older
// files hold.
class UnlockMethod {
public:
    explicit UnlockMethod(UnlockTypeEnum type, std::optional<QString> password = {},
                          std::optional<QString> login = {});

    // A password-only login with the factory password.
    static UnlockMethod passwordOnly();
    static UnlockMethod loginPassword(const QString &login, const QString &password);
    static UnlockMethod doNotUnlock();
    static UnlockMethod doNotDiscover();

    // At most this many logins are sent to one device to unlock it, however many passwords the
    // method keeps.
    static constexpr std::size_t maxLoginsPerDevice = 8;

    // An earlier password, with the devices it opened last.
    struct KeptPassword {
        QString password;
        DeviceAddressSet openedDevices;
        bool operator==(const KeptPassword &) const = default;
    };

    // "type" must name a member; the texts are optional. "formerPasswords", a list of texts, is
    // written only when there are any; "openedDevices", the devices of `password` and of each
    // earlier password in that order, only when any is known.
    static UnlockMethod fromJson(const Json &json);
    Json toJson() const;

    // A password login with `newPassword`, which `devices` took: the password this one logs in
    // with and those it kept stay as earlier ones while a device may still open with them.
    UnlockMethod withPasswordChangedTo(const QString &newPassword,
                                       const std::vector<DeviceIpAddress> &devices = {}) const;
    // This password login with `typed` as its password, as a user typed it: the earlier
    // passwords that a known device opens with stay, the others go.
    UnlockMethod withPasswordTyped(const QString &typed) const;
    // Remembers that `device` opened with `password`; false when that changed nothing, or when
    // the method keeps no such password.
    bool noteOpened(const DeviceIpAddress &device, const QString &password);

    // The passwords a login of `device` tries, in order: the one that opened it last, then
    // `password` and the earlier ones, newest first; at most maxLoginsPerDevice.
    std::vector<QString> passwordsToTry(const DeviceIpAddress &device) const;
    // Whether it holds a password, an API key or an earlier password.
    bool holdsSecret() const;

    bool operator==(const UnlockMethod &) const = default;

    UnlockTypeEnum type;
    std::optional<QString> password;
    std::optional<QString> login;
    // The devices `password` opened last.
    DeviceAddressSet openedDevices;
    // Newest first.
    std::vector<KeptPassword> formerPasswords;

private:
    // The devices of `password`, of `password` itself, or of an earlier one; nullptr when the
    // method keeps no such password.
    DeviceAddressSet *devicesOf(const QString &password);
};
