/*
 * Sends usage events to a configured HTTPS endpoint without holding up the caller. Creating the
 * process-wide service reports the start, and dispose() reports the stop before it destroys the
 * service. Each event passes through reportEvent(), which checks its name and the configuration
 * before post() adds the session's fields and builds the body. The delivery then runs as a
 * separate task on copied data, so it does not depend on the service staying alive.
 */
#include "app_services/analytics_service/analytics_service.h"

#include "app_infrastructure/preference_store.h"
#include "app_services/update_checking_service/version_description_dto.h"
#include "services/isolate_service/isolate_service.h"

#include <QDebug>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QUrlQuery>

namespace {

using namespace std::chrono_literals;

constexpr std::array kReservedNames = {
    "ad_activeview",
    "ad_click",
    "ad_exposure",
    "ad_impression",
    "ad_query",
    "ad_reward",
    "adunit_exposure",
    "app_background",
    "app_clear_data",
    "app_exception",
    "app_remove",
    "app_store_refund",
    "app_store_subscription_cancel",
    "app_store_subscription_convert",
    "app_store_subscription_renew",
    "app_uninstall",
    "app_update",
    "app_upgrade",
    "click",
    "dynamic_link_app_open",
    "dynamic_link_app_update",
    "dynamic_link_first_open",
    "error",
    "file_download",
    "firebase_campaign",
    "firebase_in_app_message_action",
    "firebase_in_app_message_dismiss",
    "firebase_in_app_message_impression",
    "first_open",
    "first_visit",
    "form_start",
    "form_submit",
    "in_app_purchase",
    "notification_dismiss",
    "notification_foreground",
    "notification_open",
    "notification_receive",
    "os_update",
    "page_view",
    "screen_view",
    "scroll",
    "session_start",
    "session_start_with_rollout",
    "user_engagement",
    "video_complete",
    "video_progress",
    "video_start",
    "view_search_results",
};
// The count must change together with the list, or the build stops here.
static_assert(kReservedNames.size() == 48);

constexpr int kMaxNameLength = 40;
constexpr int kIdLength = 32;
constexpr auto kPostTimeout = 30s;

// Gives out the pointer itself by reference, so that initialize() can fill it and dispose() can
// empty it; null means there is no service.
std::unique_ptr<AnalyticsService> &processService()
{
    static std::unique_ptr<AnalyticsService> service;
    return service;
}

qint64 micros(const QDateTime &time)
{
    return time.toMSecsSinceEpoch() * 1000;
}

} // namespace

AnalyticsService &AnalyticsService::initialize()
{
    return initialize({.endpoint = PreferenceStore::text(PreferenceStore::analyticsEndpointKey),
                       .measurementId = PreferenceStore::text(PreferenceStore::analyticsMeasurementIdKey),
                       .apiSecret = PreferenceStore::text(PreferenceStore::analyticsApiSecretKey)});
}

AnalyticsService &AnalyticsService::initialize(Options options)
{
    // A later call returns the existing service and drops its options; new ones take effect only
    // after dispose().
    if (!processService()) {
        processService() = std::make_unique<AnalyticsService>(std::move(options));
        // The service is created even when reporting is not configured; reportEvent() then drops
        // this event.
        processService()->reportEvent(
            AnalyticsEvent(QStringLiteral("app_start"), {{"os", downloadPlatformKey()},
                                                         {"os_version", QSysInfo::prettyProductName()},
                                                         {"processors", QThread::idealThreadCount()},
                                                         {"locale", QLocale::system().name()}}));
    }
    return *processService();
}

void AnalyticsService::dispose()
{
    if (const auto &service = processService()) {
        // The event is reported before the reset because it needs the service's session start,
        // clock and options. References obtained from initialize() or instance() are invalid
        // afterwards.
        const qint64 seconds = service->_sessionStart.secsTo(service->_options.now());
        service->reportEvent(AnalyticsEvent(QStringLiteral("app_stop"), {{"session_duration", seconds}}));
    }
    processService().reset();
}

AnalyticsService *AnalyticsService::instance()
{
    return processService().get();
}

// _options is declared before _sessionStart, so its clock is ready when the session start is read
// from it. Swapping the two fields would break that.
AnalyticsService::AnalyticsService(Options options)
    : _options(std::move(options)), _sessionStart(_options.now())
{ }

// An endpoint that httpsUrl() refuses, such as one with user information, counts as not
// configured. post() relies on this check when it dereferences the same address.
bool AnalyticsService::isEnabled() const
{
    return !_options.measurementId.isEmpty() && !_options.apiSecret.isEmpty() &&
           httpsUrl(_options.endpoint, QStringLiteral("/mp/collect")).has_value();
}

// The first broken rule gives the reason: reserved name, then length, then characters. The
// comparison heeds case, so "click" is refused and "Click" is not; "2nd_start" fails the pattern
// for its leading digit.
std::optional<QString> AnalyticsService::nameRejection(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z][a-zA-Z0-9_]*$"));
    if (std::ranges::any_of(kReservedNames,
                            [&name](const char *reserved) { return name == QLatin1String(reserved); }))
        return QStringLiteral(" aborted - preserved event name");
    if (name.size() > kMaxNameLength)
        return QStringLiteral(" aborted - event name is to long");
    if (!pattern.match(name).hasMatch())
        return QStringLiteral(" aborted - event name invalid");
    return std::nullopt;
}

QString AnalyticsService::installationId()
{
    const auto store = PreferenceStore::open();
    const QString key = QStringLiteral("analyticsAppId");
    QString id = store->value(key).toString();
    // Only the length is checked. A stored value of any other length is replaced by a new
    // identifier.
    if (id.size() == kIdLength)
        return id;
    static const QString digits = QStringLiteral("0123456789ABCDEF");
    id.clear();
    // Each round draws an index from 0 to 15, which gives 32 hexadecimal digits in all.
    for (int i = 0; i < kIdLength; ++i)
        id += digits.at(QRandomGenerator::system()->bounded(digits.size()));
    store->setValue(key, id);
    return id;
}

void AnalyticsService::reportEvent(const AnalyticsEvent &event) const
{
    // The name is checked before the configuration, so a refused name is printed even while
    // reporting is off.
    if (const auto rejection = nameRejection(event.name())) {
        qDebug().noquote() << "Reporting: " + event.name() + *rejection;
        return;
    }
    if (!isEnabled())
        return;
    // Catches what fails while the request is built or handed over. A failed delivery comes later
    // and is caught at the end of post().
    try {
        post(event, _options.now());
    } catch (const std::exception &error) {
        qDebug().noquote() << "Reporting: " + event.name() + " crashed - " + QString::fromUtf8(error.what());
    }
}

AnalyticsEvent AnalyticsService::enriched(const AnalyticsEvent &event, const QDateTime &now) const
{
    // These fields replace parameters of the same names. The session's start time serves as its
    // identifier; the literal 000 pads milliseconds to six digits, so .250 becomes .250000Z.
    return event.copyWith(
        {{"engagement_time_msec", _sessionStart.msecsTo(now)},
         {"session_id", _sessionStart.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"))}},
        now);
}

void AnalyticsService::post(const AnalyticsEvent &event, const QDateTime &now) const
{
    QUrl url = *httpsUrl(_options.endpoint, QStringLiteral("/mp/collect"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("measurement_id"), _options.measurementId);
    query.addQueryItem(QStringLiteral("api_secret"), _options.apiSecret);
    url.setQuery(query);
    // One `now` stamps both the envelope and the event, so the two times agree.
    const Json body = {{"client_id", downloadPlatformKey()},
                       {"user_id", installationId()},
                       {"timestamp_micros", micros(now)},
                       {"events", Json::array({enriched(event, now).toJson()})}};
    const QByteArray bytes = QByteArray::fromStdString(body.dump());
    // The task gets copies and never touches the service, which dispose() destroys right after
    // reporting "app_stop".
    const HttpsOptions https = _options.https;
    const QString name = event.name();
    auto delivery = IsolateService::instance().runIsolatedTask(
        [url, bytes, https](IsolateAbortSignal, IsolateSender<std::monostate>) -> QCoro::Task<void> {
            // An HTTP error status does not throw here, because httpsPost() ignores the reply's
            // status and body; a failed connection, a timeout or an oversized reply does.
            co_await httpsPost(url, bytes, "application/json", https);
        },
        IsolateTaskOptions<std::monostate>{.taskIdentity = QStringLiteral("analytics-") + name,
                                           .overrideTaskTimeout = kPostTimeout});
    // Nobody waits for the delivery; its failure is only printed.
    [](auto delivery, QString name) -> QCoro::Task<void> {
        // `delivery` and `name` are parameters because those live in the coroutine's frame.
        // Captures would be gone with the temporary lambda once it suspends.
        try {
            co_await delivery;
        } catch (const std::exception &error) {
            qDebug().noquote() << "Reporting: " + name + " crashed - " + QString::fromUtf8(error.what());
        }
    }(std::move(delivery), name);
}
