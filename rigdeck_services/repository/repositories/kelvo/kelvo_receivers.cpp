/*
 * Runs the device side of the Kelvo tasks: receivers take their request by value, go through one
 * shared KelvoDeviceApi and shape the reply into the result the task's applier will use. Plain
 * commands hand back the API's own task, while logins, pool changes, presets, metrics and the
 * combined reads await replies and rework them. A login shows its success by the type of session
 * it returns, KelvoApiSession for a token or a key and a bare ApiSession otherwise. The diagnostic
 * report goes to disk piece by piece through ReportFile and appears under its name only after
 * commit().
 */
#include "repository/repositories/kelvo/kelvo_receivers.h"

#include "device_api/device_apis/kelvo/kelvo_api_session.h"
#include "device_api/device_apis/kelvo/kelvo_device_api.h"
#include "dto/kelvo/kelvo_input_config_dto.h"
#include "exceptions/app_exception.h"
#include "models/common/firmware_vendor_enum.h"
#include "models/settings/unlock_settings.h"
#include "repository/base/shared_handlers.h"
#include "util/cancellable_wait.h"
#include "util/files/file_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Built at the first call and then shared; C++ initialises a local static once even when several
// threads arrive together. It is const, so what differs between devices has to travel in the
// request.
const KelvoDeviceApi &api()
{
    static const KelvoDeviceApi instance;
    return instance;
}

// The base type is itself the signal: the cast to KelvoApiSession in unlockReceiver fails on it,
// which is how a refused password is told from an accepted one.
ApiSessionPtr plainSession()
{
    return std::make_shared<const ApiSession>();
}

// One attempt with one password. A refusal comes back as an empty token and becomes a plain
// session, so the caller can go on to the next password. The password is taken by value because a
// suspended coroutine keeps its parameters alive, but not what a reference parameter points to.
QCoro::Task<ApiSessionPtr> passwordLogin(DeviceApiRequest<std::any> request, QString password)
{
    auto login = shared_handlers::loginOrRefusal(
        api().unlock(request.copyWithData(KelvoUnlockParam{std::move(password)})));
    const auto token = co_await login;
    if (!token)
        co_return plainSession();
    co_return std::make_shared<const KelvoApiSession>(KelvoApiSession::fromToken(*token));
}

const KelvoSaveConfigResultDto noRestart{.rebootRequired = false, .restartRequired = false};

} // namespace

namespace kelvo_receivers {

QCoro::Task<KelvoLogin> unlockReceiver(DeviceApiRequest<std::any> request)
{
    // The pointer form of any_cast gives null for a payload of another type instead of throwing,
    // so a wrong payload ends in the same error as a missing method.
    const auto *settings = std::any_cast<UnlockSettings>(&request.data);
    const auto found = settings ? settings->minersUnlock.find(FirmwareVendorEnum::kelvo)
                                : UnlockSettings::MinersUnlock::const_iterator();
    // The order of the tests matters: without settings `found` is only default-constructed and
    // must not be compared, and the entry has to exist before its method, which may be null, is
    // looked at.
    if (!settings || found == settings->minersUnlock.end() || !found->second)
        throw AppException(QStringLiteral("error.no_unlock_method"));
    const UnlockMethod &method = *found->second;
    if (method.type == UnlockTypeEnum::password && method.password) {
        ApiSessionPtr session;
        for (const QString &password : method.passwordsToTry(request.host)) {
            // The request is copied for each attempt, not moved, because `method` refers into its
            // data. Attempts run one after another and the first token session ends them: with
            // three passwords of which the second fits, the third is never sent.
            auto running = passwordLogin(request, password);
            session = co_await running;
            if (std::dynamic_pointer_cast<const KelvoApiSession>(session))
                co_return KelvoLogin{.session = std::move(session), .openedWith = password};
        }
        co_return KelvoLogin{.session = std::move(session), .openedWith = std::nullopt};
    }
    // The device is not asked, so this step cannot tell a wrong key from a right one. `openedWith`
    // stays empty, and the applier then records no password.
    if (method.type == UnlockTypeEnum::apiKey && method.password)
        co_return KelvoLogin{
            .session = std::make_shared<const KelvoApiSession>(KelvoApiSession::fromApiKey(*method.password)),
            .openedWith = std::nullopt};
    co_return KelvoLogin{.session = plainSession(), .openedWith = std::nullopt};
}

// The change has to be through before the login, since the device accepts the new password only
// from then on; a change that throws keeps the login from being sent.
QCoro::Task<ApiSessionPtr> changePasswordReceiver(DeviceApiRequest<KelvoChangePasswordParam> request)
{
    const KelvoInputConfigDto change{
        .password = KelvoPasswordChangeDto{.current = request.data.current, .pw = request.data.newPassword}};
    auto changing = api().updateSettings(request.copyWithData(change.toJson()));
    co_await changing;
    // Called without loginOrRefusal, so a refusal fails the task here instead of turning into a
    // plain session.
    auto login = api().unlock(request.copyWithData(KelvoUnlockParam{request.data.newPassword}));
    const QString token = co_await login;
    co_return std::make_shared<const KelvoApiSession>(KelvoApiSession::fromToken(token));
}

// Not a coroutine itself: it passes the API's task on, and an error inside reaches whoever awaits
// that task. The request can be moved because nothing here needs it afterwards. The other one-line
// receivers work the same way.
QCoro::Task<void> addApiKeyReceiver(DeviceApiRequest<KelvoApiKeyParam> request)
{
    return api().addApiKey(std::move(request));
}

QCoro::Task<void> removeApiKeyReceiver(DeviceApiRequest<KelvoApiKeyParam> request)
{
    return api().deleteApiKey(std::move(request));
}

QCoro::Task<void> rebootReceiver(DeviceApiRequest<std::any> request)
{
    return api().reboot(std::move(request));
}

QCoro::Task<void> restartReceiver(DeviceApiRequest<std::any> request)
{
    return api().restart(std::move(request));
}

QCoro::Task<void> startReceiver(DeviceApiRequest<std::any> request)
{
    return api().start(std::move(request));
}

QCoro::Task<void> stopReceiver(DeviceApiRequest<std::any> request)
{
    return api().stop(std::move(request));
}

QCoro::Task<void> resetAutotuneProfilesReceiver(DeviceApiRequest<std::any> request)
{
    return api().resetAutotuneProfiles(std::move(request));
}

QCoro::Task<void> switchPoolReceiver(DeviceApiRequest<int> request)
{
    return api().switchPool(std::move(request));
}

QCoro::Task<void> findMinerReceiver(DeviceApiRequest<IsEnabledParam> request)
{
    return api().toggleFindMiner(std::move(request));
}

// The restart flags are those of the API's result, unlike in the mock and the reset, which return
// noRestart.
QCoro::Task<KelvoSaveConfigResultDto> updateFirmwareReceiver(DeviceApiRequest<UpdateFirmwareParam> request)
{
    return api().updateFirmware(std::move(request));
}

QCoro::Task<KelvoSaveConfigResultDto>
updateFirmwareMockReceiver(DeviceApiRequest<UpdateFirmwareParam> request)
{
    request.report(1e-7);
    for (int step = 1; step <= 100; ++step) {
        // A hundred of these pauses make the whole run last between 15 and 49.9 seconds.
        const auto pause = std::chrono::milliseconds(150 + QRandomGenerator::global()->bounded(350));
        auto waiting = cancellableWait(pause, request.cancelToken);
        // A wait that gives false ends the loop early, yet the task still returns normally;
        // progress stays at the last value reported.
        if (!co_await waiting)
            break;
        // Divided by a double: step 1 gives 0.01, where integer division would give 0 up to step
        // 99.
        request.report(step / 100.0);
    }
    co_return noRestart;
}

QCoro::Task<KelvoSaveConfigResultDto> resetFirmwareReceiver(DeviceApiRequest<std::any> request)
{
    auto running = api().resetFirmware(std::move(request));
    // Awaited for its completion and its errors only; the result is the fixed noRestart whatever
    // the API gave.
    co_await running;
    co_return noRestart;
}

QCoro::Task<KelvoSaveConfigResultDto> removeFirmwareReceiver(DeviceApiRequest<std::any> request)
{
    return api().removeFirmware(std::move(request));
}

QCoro::Task<KelvoSaveConfigResultDto> setSettingsReceiver(DeviceApiRequest<Json> request)
{
    return api().updateSettings(std::move(request));
}

QCoro::Task<MinerRestartResponse> changePoolsReceiver(DeviceApiRequest<std::vector<KelvoPoolDto>> request)
{
    const KelvoInputConfigDto change{.miner = KelvoMinerConfigRawDto{.pools = request.data}};
    auto running = api().updateSettings(request.copyWithData(change.toJson()));
    const auto reply = co_await running;
    // Carries the two flags over into the response type that the handler of ChangePoolsTask
    // declares.
    co_return MinerRestartResponse{.rebootRequired = reply.rebootRequired,
                                   .restartRequired = reply.restartRequired};
}

QCoro::Task<std::optional<DevicePresetsByName>> getPresetsReceiver(DeviceApiRequest<std::any> request)
{
    auto running = api().presets(std::move(request));
    const auto presets = co_await running;
    if (!presets || presets->empty())
        co_return std::nullopt;
    DevicePresetsByName byName;
    for (const auto &preset : *presets) {
        const DevicePreset shown{.pretty = preset.pretty,
                                 .status = preset.status.value(),
                                 .tuned = preset.status.text() == "tuned"};
        // Names are unique in the result: a repeated one keeps its first position but takes the
        // later values, so presets A, B, A give A with the third entry's data, then B. The linear
        // search keeps the device's order.
        const auto same = std::find_if(byName.begin(), byName.end(),
                                       [&](const auto &entry) { return entry.first == preset.name; });
        if (same == byName.end())
            byName.emplace_back(preset.name, shown);
        else
            same->second = shown;
    }
    co_return byName;
}

QCoro::Task<std::optional<DeviceMetrics>> getMetricsReceiver(DeviceApiRequest<GetMetricsTaskParam> request)
{
    auto running = api().metrics(std::move(request));
    const auto reply = co_await running;
    if (!reply)
        co_return std::nullopt;
    co_return KelvoMetricsDto::fromKelvoMetricsReply(*reply).toDeviceMetrics();
}

// The first bytes of every gzip stream.
constexpr QByteArrayView gzipMagic("\x1f\x8b", 2);

// A diagnostic report written to its file as it arrives, into a temporary file beside the final
// name that takes that name only once the report is whole. The name is the program's, in a folder
// the user chose: a link, a pipe or anything else but a regular file standing there is refused,
// never followed, written into or replaced. A reply that does not open as a gzip archive is
// refused at its first bytes, before anything is written; a report that ends early leaves no file
// (the temporary one goes with the object).
class ReportFile {
public:
    explicit ReportFile(QString path) : _path(std::move(path)) { }

    // Throws AppException when the piece shows the reply is no archive, or cannot be written.
    void take(QByteArrayView piece)
    {
        // The signature may arrive split over pieces, so only the bytes still unchecked are
        // compared. If the first piece is the single byte 1f, one byte is compared and one is
        // left; the next piece must then open with 8b. Once two bytes are in, the compared length
        // is 0 and the test passes by itself.
        const qsizetype magicLeft = std::max<qsizetype>(gzipMagic.size() - _written, 0);
        const qsizetype compared = std::min(magicLeft, piece.size());
        if (piece.first(compared) != gzipMagic.sliced(gzipMagic.size() - magicLeft, compared))
            throw AppException(QStringLiteral("error.diagnostic_report.not_an_archive"));
        // The writer is created by the first piece that passes the check, inside the same step as
        // the write, so a refusal to open and a refusal to write are reported alike.
        stored([&] {
            if (!_file)
                _file.emplace(_path, FileWriter::inChosenFolder);
            _file->write(piece);
        });
        _written += piece.size();
    }

    // Puts the whole report in place; throws AppException when it is none or cannot be stored.
    void commit()
    {
        if (_written == 0)
            throw AppException(QStringLiteral("error.diagnostic_report.empty"));
        // A lone first byte passes take() because it matches so far; only here is it known that no
        // second one came. Past this test take() has stored something, so `_file` is set.
        if (_written < gzipMagic.size())
            throw AppException(QStringLiteral("error.diagnostic_report.not_an_archive"));
        stored([&] { _file->finish(); });
    }

private:
    // Runs a step of the file's work; a refusal becomes the task's error, naming the file.
    template <typename Step>
    void stored(Step step)
    {
        try {
            step();
        } catch (const FileWriter::Unwritable &refusal) {
            throw AppException(QStringLiteral("%1 was not written: %2")
                                   .arg(QFileInfo(_path).fileName(), QString::fromUtf8(refusal.what())));
        }
    }

    QString _path;
    std::optional<FileWriter> _file;
    // Counts the bytes stored so far; it moves on only after a successful write, and both the
    // signature check and commit() rely on it.
    qint64 _written = 0;
};

// The port is added only when the host has one, which keeps devices behind one address apart: port
// 8080 adds ".8080" before the suffix.
QString diagnosticReportFileName(const DeviceIpAddress &host)
{
    QString name = host.address();
    if (host.port())
        name += QLatin1Char('.') + QString::number(*host.port());
    return name + QStringLiteral("-diagnostic-report.tar.gz");
}

QCoro::Task<void> exportDiagnosticReportReceiver(DeviceApiRequest<ExportDiagnosticsReportParam> request)
{
    // Streamed to its file: however many devices send at once, each holds no more than the piece
    // that just arrived.
    ReportFile file(QDir(request.data.directory).filePath(diagnosticReportFileName(request.host)));
    try {
        // The callback holds a reference to `file`, which is declared outside the try block and so
        // outlives the running request.
        auto running = api().diagnosticReport(request.copyWithData(request.data.issue),
                                              [&file](QByteArrayView piece) { file.take(piece); });
        co_await running;
    } catch (const AppException &error) {
        // Only the text is carried on: a class derived from AppException leaves here as a plain
        // one.
        throw AppException(error.message());
    }
    file.commit();
}

QCoro::Task<KelvoUpdateStatisticsResult> updateStatsReceiver(DeviceApiRequest<std::any> request)
{
    // QCoro tasks start when they are called, so all three reads are under way before the first
    // co_await; the awaits below just collect them. Awaiting each call directly would run them one
    // after another.
    auto summary = api().summary(request);
    auto status = api().status(request);
    auto perfSummary = api().perfSummary(request);
    KelvoUpdateStatisticsResult result;
    result.summary = co_await summary;
    result.status = co_await status;
    result.perfSummary = co_await perfSummary;
    co_return result;
}

QCoro::Task<KelvoDiscoverResult> discoverReceiver(DeviceApiRequest<std::any> request)
{
    auto statistics = updateStatsReceiver(request);
    auto info = api().info(request);
    auto factoryInfo = api().chainsFactoryInfo(request);
    auto settings = api().getSettings(request);
    auto layout = api().getLayout(request);
    KelvoDiscoverResult result;
    // Assigns just the inherited statistics part; the fields of the full read are filled by the
    // lines that follow.
    static_cast<KelvoUpdateStatisticsResult &>(result) = co_await statistics;
    result.info = co_await info;
    result.factoryInfo = co_await factoryInfo;
    result.settings = co_await settings;
    const auto layoutReply = co_await layout;
    // A failed layout read leaves an empty object here, not the layout the settings came with.
    // Without settings there is nowhere to put the layout, and it is dropped.
    if (result.settings)
        result.settings->layout = layoutReply.value_or(Json::object());
    co_return result;
}

} // namespace kelvo_receivers
