#pragma once

#include "models/settings/unlock_settings.h"
#include "screens/common/controllers/settings_controller.h"
#include "util/streams/stream_subject.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The edit state of one vendor's unlock method: whether the method is set, its type, login and
// password (the key for an API key). The type input shows the type's translated name.
class SettingsUnlockMethodController : public QObject {
public:
    SettingsUnlockMethodController(FirmwareVendorEnum vendor, const std::optional<UnlockMethod> &method,
                                   QObject *parent = nullptr);
    ~SettingsUnlockMethodController() override;

    FirmwareVendorEnum vendor() const { return _vendor; }
    StreamSubject<bool> &isEnabledSubject() { return _isEnabled; }
    StreamSubject<UnlockTypeEnum> &typeSubject() { return _type; }
    UiInputController &loginController() const { return *_login; }
    UiInputController &passwordController() const { return *_password; }
    UiInputController &typeController() const { return *_typeText; }

    // None while switched off; else the type with the login and the password as they stand,
    // whatever the type ("" for a text the given method lacked), with the given method's earlier
    // passwords while its type and password stand unchanged.
    std::optional<UnlockMethod> getUpdatedValue() const;

private:
    FirmwareVendorEnum _vendor;
    std::optional<UnlockMethod> _given;
    StreamSubject<bool> _isEnabled;
    StreamSubject<UnlockTypeEnum> _type;
    UiInputController *_login;
    UiInputController *_password;
    UiInputController *_typeText;
    Subscription _typeSubscription;
};

// The edit state of a set of unlock methods: the application's, a network group's own, or
// those of one unlock of chosen devices. Reads the given record only; the owner takes
// getUpdatedValue() when the user confirms. Never in error.
class SettingsUnlockController : public SettingsController {
public:
    using MethodControllers = std::vector<std::pair<FirmwareVendorEnum, SettingsUnlockMethodController *>>;

    explicit SettingsUnlockController(const std::optional<UnlockSettings> &settings,
                                      std::optional<FirmwareVendorEnum> expandedFwType = std::nullopt);
    ~SettingsUnlockController() override;

    // Every vendor but the unknown one, in the vendors' order.
    const MethodControllers &methodControllers() const { return _methods; }
    SettingsUnlockMethodController &methodController(FirmwareVendorEnum vendor) const;
    StreamSubject<bool> &isCustomUnlockSubject() { return _isCustomUnlock; }
    StreamSubject<bool> &skipUnknownSubject() { return _skipUnknown; }
    StreamSubject<bool> &restoreCvFirmwareSubject() { return _restoreCvFirmware; }
    StreamSubject<bool> &onlyLockedSubject() { return _onlyLocked; }
    StreamSubject<bool> &saveForRangeSubject() { return _saveForRange; }
    std::optional<FirmwareVendorEnum> expandedFwType() const { return _expandedFwType; }

    bool hasError() const override { return false; }
    // The switched-on vendors' methods (none while custom unlock is off), always the unknown
    // vendor's (do not discover, or do not unlock), and the CVITEK switch.
    UnlockSettings getUpdatedValue() const;

private:
    MethodControllers _methods;
    StreamSubject<bool> _isCustomUnlock;
    StreamSubject<bool> _skipUnknown;
    StreamSubject<bool> _restoreCvFirmware;
    StreamSubject<bool> _onlyLocked{true};
    StreamSubject<bool> _saveForRange{false};
    std::optional<FirmwareVendorEnum> _expandedFwType;
};
