#pragma once

#include "device_api/http_client/http_client.h"
#include "exceptions/http_response.h"
#include "models/common/firmware_vendor_enum.h"
#include "models/settings/unlock_settings.h"
#include "runtime/device_ip_address.h"
#include "runtime/isolate/isolate_abort_signal.h"
#include "runtime/isolate/isolate_result.h"
#include "services/isolate_service/isolate_messages.h"
#include "services/miner_discoverer/scan_runs.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>
#include <variant>

class AppSettings;
class Farm;

// What one plain HTTP GET of an address says about the device there: its vendor and firmware
// family, read from the reply's status, headers and body by the families' probe rules
// (repository/device_families.h); a family whose devices fill a block of addresses (the
// simulated `mock` devices) is recognised by the address alone, without any request.
class MinerProbe {
public:
    // The client that probes the addresses of `farm`: no base URL; connect, send and receive
    // time-outs from the group's override, else the application's, else the defaults (connect
    // is the detect-connection time-out). Every status is a reply, and redirects are never
    // followed (no client follows them).
    static HttpClient createClient(const Farm &farm, const AppSettings &settings);

    // The pool's time-out of one probe: it bounds the probe even when the HTTP time-outs are
    // longer.
    static constexpr std::chrono::seconds taskTimeout{30};

    // Probes `address` in the worker pool (task identity "[discovery-<address>]", 30 s
    // time-out whatever the settings say) and yields the family found, or none: nothing
    // answered, the reply could not be read, or the family is not to be discovered. Aborting
    // the result cancels the request. The unlock settings are shared by all probes of a scan.
    static IsolateResult<std::optional<FirmwareVendorEnum>>
    probe(const HttpClient &client, const DeviceIpAddress &address,
          std::shared_ptr<const UnlockSettings> unlockSettings);

    // The probe's work, on the calling thread: any failure gives no family.
    static QCoro::Task<std::optional<FirmwareVendorEnum>>
    discoverMinerIfExist(HttpClient client, DeviceIpAddress address,
                         std::shared_ptr<const UnlockSettings> unlockSettings,
                         IsolateAbortSignal abortSignal);

    // A family that the probe of a run found: the address's position in the run.
    struct Found {
        int position;
        FirmwareVendorEnum family;
    };
    // The positions of a run where no connect opened: nothing listens there, and no probe
    // follows.
    struct NothingListens {
        std::vector<int> positions;
    };
    // What the probe of a run tells as soon as it knows it.
    using Heard = std::variant<Found, NothingListens>;

    // Probes the addresses of one run (ScanRuns) in the worker pool, all at once on the worker
    // of its first address (the pool's time-out of one probe), and sends every family found,
    // each as soon as it is known, and the addresses where nothing listens, once the connects
    // have ended, to `heard` on the main thread; the result ends when every address of the run
    // is done. Aborting it cancels the probes in progress.
    static IsolateResult<void> probeRun(const HttpClient &client, std::vector<ScanAddress> run,
                                        std::shared_ptr<const UnlockSettings> unlockSettings,
                                        std::function<void(Heard)> heard);

    // The work of a run on the calling thread. Where the requests go over this thread's own
    // sockets (a pool worker's), a bare connect to each address comes first (ConnectSweep): only
    // an address that accepts it is sent the request, on the connection the connect opened.
    static QCoro::Task<void> probeRunHere(HttpClient client, std::vector<ScanAddress> run,
                                          std::shared_ptr<const UnlockSettings> unlockSettings,
                                          IsolateSender<Heard> heard, IsolateAbortSignal abortSignal);

    // The family a reply shows (`unknown` when it shows none); none for a redirect without
    // a location, which cannot be read.
    static std::optional<FirmwareVendorEnum> recognise(const HttpResponse &reply);

    // False when the unlock settings say the family's devices are not to be discovered.
    static bool isAllowedToDiscover(FirmwareVendorEnum family, const UnlockSettings &unlockSettings);

    // The family whose devices fill the address's block (the simulated devices'), recognised
    // without any request; none for any other address.
    static std::optional<FirmwareVendorEnum> recogniseAddress(qint64 ipCode);
};
