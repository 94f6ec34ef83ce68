#pragma once

#include "models/farm/devices_summary.h"
#include "models/farm/ip_address_range.h"
#include "models/settings/network_timeout_settings.h"
#include "models/settings/unlock_settings.h"
#include "util/json/json.h"
#include "util/streams/stream_subject.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class AppSettings;

class DeviceAddressTuple;

// The optional members of a new group.
struct FarmOptions {
    std::optional<QString> description;
    std::optional<UnlockSettings> unlockSettings;
    std::optional<NetworkTimeoutSettings> timeoutSettings;
    std::optional<DevicesSummary> summary;
    bool autoscanEnabled = false;
};

// What Farm::copyWith() replaces; an absent member keeps the current value.
struct FarmChanges {
    std::optional<QString> name;
    std::optional<DevicesSummary> totals;
    std::optional<UnlockSettings> unlockSettings;
};

// A network group: a named, ordered list of address ranges with optional per-group unlock
// methods and time-outs, an autoscan switch and the last totals of its devices.
//
// A Farm is a handle: copies are the same record and share its summary and autoscan
// subjects, so a listener sees every change made through any copy. Everything else is
// fixed; copyWith() and reset() make a new record with subjects of its own.
//
// The records copyWith() and reset() make of one group (a rescan's totals, saved unlock
// methods) share its groupId, which lasts while the program runs and is not stored. A group
// made from values, as an edit makes it, has a groupId of its own.
class Farm {
public:
    using Options = FarmOptions;
    using Changes = FarmChanges;

    Farm(QString name, QList<IpAddressRange> ranges, Options options = {});

    // The current form, or the older {"range": text, "descr": text}. Fails on a missing or
    // mistyped "name" or "ranges" and on a stored range that is not valid.
    static Farm fromJson(const Json &json);
    static Farm fromOldRange(const Json &json);
    Json toJson() const;

    // Every address range found in free text, in either notation (address_text::read); the
    // words that read as no range are left out, so this never fails. Named after the first
    // range ("" for none).
    static Farm parse(const QString &text);
    // The group a text import makes of `ranges`: named after the first one ("" for none).
    static Farm ofRanges(QList<IpAddressRange> ranges);

    // New for every group made from values; copies, copyWith() and reset() keep it.
    quint64 groupId() const { return _groupId; }

    const QString &name() const { return _name; }
    const std::optional<QString> &description() const { return _description; }
    const QList<IpAddressRange> &ranges() const { return _ranges; }
    const std::optional<UnlockSettings> &unlockSettings() const { return _unlockSettings; }
    const std::optional<NetworkTimeoutSettings> &timeoutSettings() const { return _timeoutSettings; }
    // The group's own time-outs as they apply under `settings`: one longer than the task time-out
    // is not used (NetworkTimeoutSettings::withinTaskTimeout), the application's applies instead.
    std::optional<NetworkTimeoutSettings> timeoutsUnder(const AppSettings &settings) const;

    const std::optional<DevicesSummary> &summary() const { return _summary->value(); }
    void setSummary(std::optional<DevicesSummary> summary) { _summary->add(std::move(summary)); }
    StreamSubject<std::optional<DevicesSummary>> &summarySubject() const { return *_summary; }

    bool autoscanEnabled() const { return _autoscan->value(); }
    void setAutoscanEnabled(bool enabled) { _autoscan->add(enabled); }
    StreamSubject<bool> &autoscanSubject() const { return *_autoscan; }

    Farm copyWith(const Changes &changes) const;
    // The same values, the current summary and switch included, in fresh subjects.
    Farm reset() const;

    // The number of addresses of the enabled ranges.
    qint64 length() const;
    // The most addresses one scan covers (a /8 network). A larger scan is refused as a whole,
    // never run in part.
    static constexpr qint64 maxScanAddresses = 16'777'216;
    // Throws ValidationException, naming both counts, when length() is over maxScanAddresses.
    void checkScanSize() const;
    // The i-th address of the enabled ranges, range after range in list order; positions
    // outside 0 to length() - 1 throw std::out_of_range.
    DeviceAddressTuple addressAt(qint64 index) const;
    DeviceAddressTuple operator[](qint64 index) const;

    // 0 when both groups hold the same ranges (a disabled range counts as no addresses);
    // otherwise the range count decides, then the first range that orders differently.
    int compareAddresses(const Farm &other) const;

    // The name cut to 21 characters and "..." once it reaches 25.
    QString limitedName() const;
    // "name: <first range> (<range count>)"
    QString toString() const;

private:
    quint64 _groupId;
    QString _name;
    std::optional<QString> _description;
    QList<IpAddressRange> _ranges;
    std::optional<UnlockSettings> _unlockSettings;
    std::optional<NetworkTimeoutSettings> _timeoutSettings;
    std::shared_ptr<StreamSubject<std::optional<DevicesSummary>>> _summary;
    std::shared_ptr<StreamSubject<bool>> _autoscan;
};

// addressAt() returns a position that refers back to its group, so the two headers need
// each other; including either gives both.
#include "models/farm/device_address_tuple.h"
