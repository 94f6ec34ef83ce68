/*
 * Looks for a newer build and decides whether to offer it. A one-shot timer and the hourly ticker
 * both lead to `checkForUpdate`, which fetches the version document, compares builds, publishes a
 * newer one and then applies the limits on the dialog. The fetch suspends the check, so the
 * service may be disposed before it resumes. The dialog hook is kept outside the instance and
 * survives `dispose`.
 */
#include "app_services/update_checking_service/update_checking_service.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/constants.h"
#include "app_infrastructure/preference_store.h"
#include "app_infrastructure/seasonal_theme.h"
#include "util/json/bounded_json.h"

#include <QDebug>
#include <algorithm>

namespace {

constexpr int kCheckPeriodSeconds = 3600;
constexpr qint64 kDialogIntervalSeconds = 24 * 3600;

std::unique_ptr<UpdateCheckingService> &processService()
{
    static std::unique_ptr<UpdateCheckingService> service;
    return service;
}

std::function<void(const VersionDescriptionDto &)> &showUpdateDialogHook()
{
    static std::function<void(const VersionDescriptionDto &)> hook;
    return hook;
}

VersionDescriptionDto runningVersion()
{
    return {Constants::versionString(), Constants::build, std::nullopt, std::nullopt};
}

} // namespace

UpdateCheckingService &UpdateCheckingService::initialize()
{
    return initialize({.host = PreferenceStore::text(PreferenceStore::versionDocumentHostKey)});
}

// `options` count only when there is no instance yet; otherwise the existing one is returned
// unchanged.
UpdateCheckingService &UpdateCheckingService::initialize(Options options)
{
    if (!processService())
        processService() = std::make_unique<UpdateCheckingService>(std::move(options));
    return *processService();
}

void UpdateCheckingService::dispose()
{
    processService().reset();
}

UpdateCheckingService *UpdateCheckingService::instance()
{
    return processService().get();
}

void UpdateCheckingService::setShowUpdateDialog(std::function<void(const VersionDescriptionDto &)> show)
{
    showUpdateDialogHook() = std::move(show);
}

// The hourly check is registered only if the ticker already exists, so `TimerService::initialize`
// has to come first. The first check needs no ticker, as it has a timer of its own.
UpdateCheckingService::UpdateCheckingService(Options options) : _options(std::move(options))
{
    if (auto *timer = TimerService::instance())
        _tickerHandle = timer->addHandler([this] { checkForUpdate(); }, kCheckPeriodSeconds);
    _firstCheck.setSingleShot(true);
    _firstCheck.setInterval(_options.firstCheckDelay);
    QObject::connect(&_firstCheck, &QTimer::timeout, [this] { checkForUpdate(true); });
    _firstCheck.start();
}

UpdateCheckingService::~UpdateCheckingService()
{
    *_alive = false;
    // The ticker may have been disposed before this service.
    if (auto *timer = TimerService::instance())
        timer->removeHandler(_tickerHandle, kCheckPeriodSeconds);
}

QCoro::Task<void> UpdateCheckingService::checkForUpdate(bool ignoreEgg)
{
    // A copy held by the coroutine itself, so that the flag can still be read after the service is
    // destroyed.
    const auto alive = _alive;
    if (_checking)
        co_return;
    const QDateTime now = _options.now();
    if (!ignoreEgg)
        recheckEgg(now);
    // Without a usable host the check ends here, after the seasonal re-check and before
    // `_checking` is set.
    const auto url = httpsUrl(_options.host, QStringLiteral("/rigdeck/actual_version"));
    if (!url)
        co_return;
    _checking = true;
    const Versions versions = co_await getActualVersions(*url, _options.https);
    // Must come before any use of a member: after `dispose`, `this` no longer points to a live
    // service.
    if (!*alive)
        co_return;
    // Reached after a failed exchange too, since `getActualVersions` turns its errors into an
    // empty map.
    _checking = false;

    std::vector<VersionDescriptionDto> candidates{runningVersion()};
    if (versions.contains(QStringLiteral("release")))
        candidates.push_back(versions.value(QStringLiteral("release")));
    // The running version is always a candidate, so the list is never empty, and on equal builds
    // it wins as the first. With 120 running and 118 released, 120 is picked and the check ends
    // below.
    const auto picked = *std::ranges::max_element(candidates, {}, &VersionDescriptionDto::build);
    if (picked.build <= Constants::build)
        co_return;
    _newestVersion.add(picked);

    const int skipped = UiDialogConstants::currentOrDefaults().values().skippedBuild.value_or(0);
    // Skipping build 121 also silences anything older, while 122 is offered again. The skipped
    // build has been published above all the same.
    if (skipped >= picked.build)
        co_return;
    // After a dialog at 10:00, a check at 09:59 the next day (86340 s) stays quiet and one at
    // 10:00 (86400 s) may ask again.
    if (_lastDialogTime && _lastDialogTime->secsTo(now) < kDialogIntervalSeconds)
        co_return;
    _lastDialogTime = now;
    if (showUpdateDialogHook())
        showUpdateDialogHook()(picked);
}

void UpdateCheckingService::skipVersion(const VersionDescriptionDto &version)
{
    UiDialogConstants::currentOrDefaults().updateWith({.skippedBuild = version.build});
}

// Static and given its arguments by value, so it can finish without the service that started it.
QCoro::Task<UpdateCheckingService::Versions> UpdateCheckingService::getActualVersions(QUrl url,
                                                                                      HttpsOptions https)
{
    try {
        co_return parseVersions(co_await httpsGet(std::move(url), std::move(https)));
    } catch (const std::exception &error) {
        qDebug().noquote() << "Cant get actual versions: " << error.what();
        co_return Versions();
    }
}

// An empty body counts as a document without channels. Text that does not parse, or is no object,
// throws, which `getActualVersions` logs and turns into an empty result.
UpdateCheckingService::Versions UpdateCheckingService::parseVersions(const QByteArray &body)
{
    const Json document = body.trimmed().isEmpty() ? Json::object() : bounded_json::parse(body);
    if (!document.is_object())
        throw std::invalid_argument("the version document is no object");
    Versions versions;
    for (const auto &[channel, entry] : document.items()) {
        try {
            versions.insert(QString::fromStdString(channel), VersionDescriptionDto::fromJson(entry));
        } catch (const std::exception &) {
            // An entry that does not read is left out; the others still count.
        }
    }
    return versions;
}

void UpdateCheckingService::recheckEgg(const QDateTime &now) const
{
    // The date of the user's calendar, as at start.
    const auto egg = SeasonalTheme::eggOfDate(now.toLocalTime().date());
    // Published only on a change, so an hourly check on the same day does not announce the same
    // theme again.
    if (egg != SeasonalTheme::activeEgg().value())
        SeasonalTheme::activeEgg().add(egg);
}
