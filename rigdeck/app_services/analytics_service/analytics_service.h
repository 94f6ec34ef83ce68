#pragma once

#include "app_services/analytics_service/analytics_event.h"
#include "app_services/https/https_exchange.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

// Reports a few usage events (start and stop, tasks the user runs, work on network groups,
// list exports) to the maker's analytics collection over its HTTP measurement protocol.
//
// Off unless the preference store names the collection endpoint, the measurement identifier
// and the secret. An event name must follow the collection's rules; each valid event gets the
// session's fields and is posted from a worker thread, which the caller never waits for.
// Every failure is printed to the debug console and dropped. One process-wide instance;
// main thread only.
class AnalyticsService {
public:
    struct Options {
        // "host[:port]" of the collection endpoint, the measurement identifier and the secret.
        QString endpoint;
        QString measurementId;
        QString apiSecret;
        HttpsOptions https;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    // The process-wide service, created (and reporting "app_start") when there is none.
    static AnalyticsService &initialize();
    static AnalyticsService &initialize(Options options);
    // Reports "app_stop" with the session's duration and forgets the service.
    static void dispose();
    static AnalyticsService *instance();

    explicit AnalyticsService(Options options);

    bool isEnabled() const;
    void reportEvent(const AnalyticsEvent &event) const;

    // Why the collection would refuse the name (" aborted - ..."), or nothing for a valid one.
    static std::optional<QString> nameRejection(const QString &name);
    // The installation's identifier in the preference store, made on first use.
    static QString installationId();

    const QDateTime &sessionStart() const { return _sessionStart; }

private:
    // The event with the session's fields.
    AnalyticsEvent enriched(const AnalyticsEvent &event, const QDateTime &now) const;
    void post(const AnalyticsEvent &event, const QDateTime &now) const;

    Options _options;
    QDateTime _sessionStart;
};
