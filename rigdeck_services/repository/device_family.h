#pragma once

#include "models/common/firmware_vendor_enum.h"
#include "models/settings/unlock_type_enum.h"

#include <QLatin1StringView>
#include <QUrl>
#include <optional>
#include <span>
#include <typeindex>
#include <typeinfo>
#include <vector>

class ApiSession;
class MinerFields;
class Repository;

// A page (status 200) as the discovery's page rules read it, in place: the marks are ASCII, so
// searching the bytes as Latin-1 finds them in UTF-8 text too, and no byte of a multi-byte
// character can match one.
struct ProbePage {
    QLatin1StringView bytes;

    bool has(const char *mark) const { return bytes.contains(QLatin1StringView(mark)); }
    bool hasInAnyCase(const char *mark) const
    {
        return bytes.contains(QLatin1StringView(mark), Qt::CaseInsensitive);
    }
};

// How the discovery's one plain GET of an address, or the address alone, shows the family.
struct ProbeRules {
    // A reply with `status` names the family when its header `name` starts with `prefix`, and
    // is `unknown` when it starts otherwise. Without the header the reply is `unknown` too, or
    // unreadable (no family) where the header is `required`.
    struct Header {
        int status;
        const char *name;
        const char *prefix;
        bool required;
    };

    std::optional<Header> header;
    // Whether a page shows the family. Every family's rule reads every page, in the order of
    // the families' list; a later family that matches replaces an earlier one.
    bool (*page)(const ProbePage &page) = nullptr;
    // Addresses (by their code) that hold the family's devices: recognised without any
    // request, and without the address's text, which a scan of many addresses never makes.
    bool (*address)(qint64 ipCode) = nullptr;
};

// The mark of the firmware column: the release channel the version shows, where the family
// tells one.
enum class FirmwareBadge { neutral, stable, candidate, development };

// The archive the firmware update dialog asks for on the family's devices: none (the dialog
// does not serve them), an archive found in a folder by its name and version (the maker's own
// firmware), or one file of the stock firmware.
enum class FirmwareUpdateArchive { none, namedArchive, stock };

// The address of the device's own web page: "http://<address>".
QUrl plainWebPage(const MinerFields &miner, const ApiSession &session);
FirmwareBadge neutralFirmwareBadge(const MinerFields &miner);
// The firmware column's text: the version the device reports, "--" without one.
QString firmwareVersionText(const MinerFields &miner);

// The unlock kinds of the families that log in with a login and a password, the most common.
inline constexpr UnlockTypeEnum loginPasswordUnlock[] = {UnlockTypeEnum::loginPassword};

// Everything the application knows of one device family beside its adapter's code; each family
// exports its own (repository/repositories/<family>/<family>_family.h), and the families' list
// (repository/device_families.h) holds them all. A constant, made before any code runs.
struct DeviceFamily {
    FirmwareVendorEnum member;
    // The command line's name of the family: lower case, unique among the families.
    const char *cliKey;
    // The family's name in `rigdeck-emulator` (`--device <key>`, a fleet file's "family"); none
    // for a family the emulator does not serve.
    const char *emulatorKey = nullptr;
    ProbeRules probe = {};
    // The family's own ways to log in, before the two that every family offers.
    std::span<const UnlockTypeEnum> unlockTypes = {};
    // Whether removing its firmware is all the application does with a device of the family
    // (the third-party firmwares LuxOS and Braiins OS): its row offers only that removal, and a
    // dangerous task on such devices alone is confirmed in the success colour. The maker's own
    // firmware can be removed too, but is no such family.
    bool removalOnly = false;
    // The repository shared by all devices of the family; none for `unknown`.
    const Repository &(*repository)() = nullptr;
    // Task classes its repository handles that the window never offers on their own (a chain of
    // the engine runs them); each family says why beside its list.
    std::span<const std::type_info *const> handledNotOffered = {};

    // What the window shows of a device: its web page link, its firmware badge and text.
    QUrl (*webPage)(const MinerFields &miner, const ApiSession &session) = plainWebPage;
    FirmwareBadge (*firmwareBadge)(const MinerFields &miner) = neutralFirmwareBadge;
    QString (*firmwareText)(const MinerFields &miner) = firmwareVersionText;
    // Whether its devices run the firmware's presets and report its detailed records (metrics
    // with chain states, presets, charts): the preset cell and the device panel show them.
    bool detailedRecords = false;
    FirmwareUpdateArchive updateArchive = FirmwareUpdateArchive::none;
    // Whether the unlock settings list the family: simulated devices need no login of the user's.
    bool inUnlockSettings = true;
    // Whether its devices on a CVITEK control board are those whose stock firmware the restore
    // writes again (isOnCvitekBoard, device_families.h); other families may report the same board.
    bool restoresCvitekBoards = false;

    // The unlock kinds the settings offer: the family's own, then doNotUnlock and doNotDiscover.
    std::vector<UnlockTypeEnum> supportedUnlockTypes() const;
    // Whether the window offers the task class on the family's devices: its repository handles
    // the class, and it is not among `handledNotOffered`.
    bool offersTask(std::type_index task) const;
};
