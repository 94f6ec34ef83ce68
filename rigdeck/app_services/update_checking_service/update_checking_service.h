#pragma once

#include "app_services/https/https_exchange.h"
#include "app_services/timer_service/timer_service.h"
#include "app_services/update_checking_service/version_description_dto.h"
#include "util/streams/stream_subject.h"

#include <QDateTime>
#include <QMap>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

// Reads the maker's version document 5 s after its creation and then every hour (on the
// one-second ticker), publishes a build newer than the running one for the footer and offers
// it in the update dialog: not for a build the user skipped, and at most once a day. Each
// hourly check also re-evaluates the seasonal theme from the local date.
//
// The document is read only when the preference store names its host; the exchange checks
// the certificate, has a deadline and a size bound. One check runs at a time; none starts
// after `dispose`. One process-wide instance; main thread only.
class UpdateCheckingService {
public:
    using Versions = QMap<QString, VersionDescriptionDto>;

    struct Options {
        // "host[:port]" of the version document; empty: no check.
        QString host;
        HttpsOptions https;
        std::chrono::milliseconds firstCheckDelay{5000};
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    static UpdateCheckingService &initialize();
    static UpdateCheckingService &initialize(Options options);
    // Detaches the check from the ticker and discards the instance (with its pending first
    // check), so that the next `initialize` makes a new one.
    static void dispose();
    static UpdateCheckingService *instance();

    // Opens the update dialog for a version; none is set until the dialog exists.
    static void setShowUpdateDialog(std::function<void(const VersionDescriptionDto &)> show);

    explicit UpdateCheckingService(Options options);
    ~UpdateCheckingService();

    // A newer build than the running one, when a check found one.
    const StreamSubject<std::optional<VersionDescriptionDto>> &newestVersion() const
    {
        return _newestVersion;
    }

    // One check; the seasonal re-check is left out with `ignoreEgg`. Completes when the
    // check has ended (at once while another one runs).
    QCoro::Task<void> checkForUpdate(bool ignoreEgg = false);
    // Remembers the version's build as skipped in the dialog state.
    static void skipVersion(const VersionDescriptionDto &version);

    // The channels of the document that read; empty when it cannot be fetched or read.
    static QCoro::Task<Versions> getActualVersions(QUrl url, HttpsOptions https);
    static Versions parseVersions(const QByteArray &body);

private:
    void recheckEgg(const QDateTime &now) const;

    Options _options;
    StreamSubject<std::optional<VersionDescriptionDto>> _newestVersion{std::nullopt};
    std::optional<QDateTime> _lastDialogTime;
    TimerService::Handle _tickerHandle = 0;
    QTimer _firstCheck;
    bool _checking = false;
    // Shared with running checks, which must not touch the service once it is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
