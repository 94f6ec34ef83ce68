/*
 * Turns a stored set of unlock methods into switches and text inputs, one controller per vendor,
 * and builds a fresh record from them on request. The constructors copy the start values out of
 * the given record; after that the edits live in the subjects and inputs. The set's
 * getUpdatedValue() asks the vendors' controllers for their methods, so an edit reaches a record
 * only through that call. The unknown vendor has no controller: a switch stands for its entry.
 */
#include "screens/common/controllers/settings_unlock_controller.h"

#include "app_extensions/enum_translations.h"
#include "repository/device_families.h"
#include "util/enum_names.h"

#include <algorithm>

namespace {

// A vendor missing from the map and one stored with an empty value both come out as no method, so
// its controller starts switched off.
std::optional<UnlockMethod> methodOf(const std::optional<UnlockSettings> &settings, FirmwareVendorEnum vendor)
{
    if (!settings)
        return std::nullopt;
    const auto entry = settings->minersUnlock.find(vendor);
    return entry == settings->minersUnlock.end() ? std::nullopt : entry->second;
}

// Leaves out the unknown vendor, whose entry getUpdatedValue() writes every time. A record saved
// with custom unlock off holds just that entry, and counting it would turn the switch on when the
// record is next edited.
bool namesAnyVendor(const std::optional<UnlockSettings> &settings)
{
    return settings &&
           std::any_of(settings->minersUnlock.begin(), settings->minersUnlock.end(),
                       [](const auto &entry) { return entry.first != FirmwareVendorEnum::unknown; });
}

UnlockTypeEnum firstType(FirmwareVendorEnum vendor)
{
    const auto types = deviceFamily(vendor).supportedUnlockTypes();
    return types.empty() ? UnlockTypeEnum::password : types.front();
}

} // namespace

SettingsUnlockMethodController::SettingsUnlockMethodController(FirmwareVendorEnum vendor,
                                                               const std::optional<UnlockMethod> &method,
                                                               QObject *parent)
    : QObject(parent), _vendor(vendor), _given(method), _isEnabled(method.has_value()),
      _type(method ? method->type : firstType(vendor)),
      _login(new UiInputController(
          {.maxLength = 256, .text = method ? method->login.value_or(QString()) : QString()}, this)),
      _password(new UiInputController({.isPassword = true,
                                       .maxLength = 256,
                                       .text = method ? method->password.value_or(QString()) : QString()},
                                      this)),
      _typeText(new UiInputController({}, this))
{
    _typeSubscription =
        _type.listen([this](UnlockTypeEnum type) { _typeText->controller()->setText(trUnlockType(type)); });
}

SettingsUnlockMethodController::~SettingsUnlockMethodController()
{
    // The listener writes to an input through this object, so it is cancelled before the subjects
    // close and the members go.
    _typeSubscription.cancel();
    _isEnabled.close();
    _type.close();
}

std::optional<UnlockMethod> SettingsUnlockMethodController::getUpdatedValue() const
{
    if (!_isEnabled.value())
        return std::nullopt;
    UnlockMethod updated(_type.value(), _password->text(), _login->text());
    // The passwords kept for devices that still open with them stay with a password login.
    if (_given && _given->type == UnlockTypeEnum::password && updated.type == UnlockTypeEnum::password) {
        // This call is given the password alone, so the login must be put in afterwards or an
        // edited one would be lost.
        UnlockMethod kept = _given->withPasswordTyped(*updated.password);
        kept.login = updated.login;
        return kept;
    }
    return updated;
}

// Without a record the switches take the defaults. The CVITEK switch has three steps: the record's
// value, else the default record's, else true.
SettingsUnlockController::SettingsUnlockController(const std::optional<UnlockSettings> &settings,
                                                   std::optional<FirmwareVendorEnum> expandedFwType)
    : _isCustomUnlock(namesAnyVendor(settings)),
      _skipUnknown(settings ? settings->skipUnknown() : UnlockSettings::defaults().skipUnknown()),
      _restoreCvFirmware(settings && settings->restoreCvitekFirmware
                             ? *settings->restoreCvitekFirmware
                             : UnlockSettings::defaults().restoreCvitekFirmware.value_or(true)),
      _expandedFwType(expandedFwType)
{
    for (const auto &[vendor, name] : EnumNames<FirmwareVendorEnum>::table) {
        if (vendor != FirmwareVendorEnum::unknown)
            _methods.emplace_back(
                vendor, new SettingsUnlockMethodController(vendor, methodOf(settings, vendor), this));
    }
}

SettingsUnlockController::~SettingsUnlockController()
{
    for (auto *subject : {&_isCustomUnlock, &_skipUnknown, &_restoreCvFirmware, &_onlyLocked, &_saveForRange})
        subject->close();
}

// The vendor must have a controller, which rules out the unknown one: the entry found is
// dereferenced as it is.
SettingsUnlockMethodController &SettingsUnlockController::methodController(FirmwareVendorEnum vendor) const
{
    const auto found = std::find_if(_methods.begin(), _methods.end(),
                                    [&](const auto &entry) { return entry.first == vendor; });
    return *found->second;
}

UnlockSettings SettingsUnlockController::getUpdatedValue() const
{
    UnlockSettings updated;
    if (_isCustomUnlock.value()) {
        // A vendor that is switched off gets no key at all, rather than an empty value.
        for (const auto &[vendor, controller] : _methods)
            if (auto method = controller->getUpdatedValue())
                updated.minersUnlock[vendor] = std::move(method);
    }
    updated.minersUnlock[FirmwareVendorEnum::unknown] =
        _skipUnknown.value() ? UnlockMethod::doNotDiscover() : UnlockMethod::doNotUnlock();
    updated.restoreCvitekFirmware = _restoreCvFirmware.value();
    return updated;
}
