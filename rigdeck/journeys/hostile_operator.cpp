// Tries the window application as a hostile operator would, on what must never be lost: the real
// executable on a virtual X screen of its own, driven through real X input and read through its
// window probe, over a data folder seeded with a group and two pool presets. Each walk does one
// thing a person may do to the data (import a text of 200,000 ranges or a file of 24,000 groups,
// save a preset and kill the application the moment "Preset saved" shows, work on a read-only or
// a full data folder, save the settings in the middle of a session), then starts the window again
// on the same home, as the next day would, and checks that what the window called stored is
// there, that what it refused was refused up front naming the limit, that a failed save was told
// with its reason, and that no data file was set aside. The read-only and full data folders are
// small file systems of its own mounted over the data folder: those walks need root. The walks of
// hostile_writes.cpp try where the window writes: its preference store made a link or a pipe, a
// group export onto a pipe, a device node and a link, one onto a socket and into a full disk that
// must tell why it failed, an emulated device's diagnostic report into a folder with a link and a
// pipe at the report's name.
//
//   hostile_operator [--only NAME] [--shots DIR] [--app PATH]
//
// Prints a line per walk and "P passed, F failed, S skipped"; exits non-zero when any failed.

#include "hostile_writes.h"
#include "journey_app.h"
#include "journey_steps.h"
#include "models/farm/farm.h"
#include "scratch_mount.h"
#include "slow_disk.h"
#include "test_event_loop.h"
#include "xvfb_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <utility>

using namespace std::chrono_literals;
using namespace journey_steps;

namespace {

const QString seededGroup = QStringLiteral("Seeded hall");
const QStringList seededPresets{QStringLiteral("Main pools"), QStringLiteral("Backup pools")};
const QString notificationLayer = QStringLiteral("notification-layer");

// A walk that cannot run here (no right to mount).
struct Skipped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One group of simulated devices that nothing scans, and two pool presets.
void seed(const QString &dataFolder)
{
    const Farm hall(seededGroup,
                    {IpAddressRange(DeviceIpAddress::fromAddress(QStringLiteral("198.18.98.1")),
                                    DeviceIpAddress::fromAddress(QStringLiteral("198.18.98.40")))},
                    {.autoscanEnabled = false});
    const QDir folder(dataFolder);
    write(folder.filePath(QStringLiteral("farms.json")),
          QByteArray::fromStdString(Json{{"farms", Json::array({hall.toJson()})}}.dump(4)));
    Json pools = Json::object();
    for (const QString &name : seededPresets)
        pools[name.toStdString()] = {{"name", name}, {"description", nullptr}, {"data", Json::array()}};
    write(folder.filePath(QStringLiteral("presets.json")),
          QByteArray::fromStdString(Json{{"filters", Json::object()}, {"pools", pools}}.dump(4)));
}

// The texts of the notifications shown.
QStringList notes(const WindowState &state)
{
    return state.textsInside(notificationLayer);
}

// As JourneyApp::waitFor, but a window that is slow to answer counts as not there yet: a large
// import may hold the window longer than the probe waits for an answer.
WindowState waitPatiently(JourneyApp &app, const QString &what,
                          const std::function<bool(const WindowState &)> &done,
                          std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        try {
            WindowState now = app.state();
            if (done(now))
                return now;
        } catch (const JourneyFailure &) {
            if (!app.running())
                throw;
        }
        if (std::chrono::steady_clock::now() > deadline)
            fail(QStringLiteral("%1 did not come within %2 s")
                     .arg(what)
                     .arg(std::chrono::duration<double>(timeout).count()));
        testing_support::spin(200ms);
    }
}

// The names of the groups "farms.json" holds now; fails when it does not read.
QStringList storedGroups(const JourneyApp &app)
{
    const Json stored = app.dataFile(QStringLiteral("farms.json"));
    check(stored.is_object() && stored.value("farms", Json()).is_array(),
          QStringLiteral("farms.json does not read"));
    QStringList names;
    for (const Json &farm : stored.at("farms"))
        names << farm.value("name", Json()).get<QString>();
    return names;
}

QStringList storedPoolPresets(const JourneyApp &app)
{
    const Json stored = app.dataFile(QStringLiteral("presets.json"));
    check(stored.is_object() && stored.value("pools", Json()).is_object(),
          QStringLiteral("presets.json does not read"));
    QStringList names;
    for (const auto &[name, preset] : stored.at("pools").items())
        names << QString::fromStdString(name);
    return names;
}

// After a start: nothing was set aside, on disk or in what the window says, and the first
// screen shows the group named `group`.
void startedWhole(JourneyApp &app, const QString &group)
{
    const QStringList broken = QDir(app.dataFolder()).entryList({QStringLiteral("*.broken-*")}, QDir::Files);
    check(broken.isEmpty(),
          QStringLiteral("data files were set aside: %1").arg(broken.join(QStringLiteral(", "))));
    const WindowState state = app.state();
    for (const QString &note : notes(state))
        check(!note.contains(QStringLiteral("could not be read")),
              QStringLiteral("the start says: %1").arg(note));
    check(state.card(group) != nullptr,
          QStringLiteral("the card of %1 is not on the first screen").arg(group));
}

// Drops `file` on the window, waits for the import dialog to have read it (its card's counter
// says `counted`) and presses Import. The groups are imported (the dialog closes) and nothing is
// returned, or they are refused up front: a new notification saying `refusal` shows while the
// dialog stays, which is then closed, and the notification's text is returned.
std::optional<QString> importFile(JourneyApp &app, const QString &file, const QString &counted,
                                  const QString &refusal = QStringLiteral("reads back"))
{
    const WindowState start = app.state();
    const QStringList earlier = notes(start).filter(refusal);
    const auto refusals = [&](const WindowState &state) {
        QStringList shown = notes(state).filter(refusal);
        for (const QString &note : earlier)
            shown.removeOne(note);
        return shown;
    };
    app.dropFiles({file}, middleOf(start, QStringLiteral("network_groups_screen")));
    waitPatiently(
        app, QStringLiteral("the import dialog's card reading \"%1\"").arg(counted),
        [&](const WindowState &state) {
            return !state.textsInside(QStringLiteral("counter")).filter(counted).isEmpty();
        },
        300s);
    clickWhenShown(app, QStringLiteral("import"), QStringLiteral("the import dialog's Import"));
    const WindowState after = waitPatiently(
        app, QStringLiteral("the groups imported, or refused saying \"%1\"").arg(refusal),
        [&](const WindowState &state) { return !refusals(state).isEmpty() || !state.dialogOpen(); }, 300s);
    if (!after.dialogOpen())
        return std::nullopt;
    app.shoot(QStringLiteral("refused_") + QFileInfo(file).baseName());
    // The cards that stay until closed may stand over the dialog's buttons: the keyboard closes it.
    app.key(QStringLiteral("Escape"));
    waitPatiently(
        app, QStringLiteral("the import dialog closed"),
        [](const WindowState &state) { return !state.dialogOpen(); }, 60s);
    return refusals(after).first();
}

// Imports `file` of the groups `names`; after a restart every one of them is stored and shown, or
// the import was refused naming the limit and the groups are as they were.
void importAndRestart(JourneyApp &app, const QString &file, const QString &counted, const QStringList &names)
{
    const QStringList before = storedGroups(app);
    const std::optional<QString> refused = importFile(app, file, counted);
    if (!refused)
        waitPatiently(
            app, QStringLiteral("the imported groups in farms.json"),
            [&](const WindowState &) { return storedGroups(app).contains(names.last()); }, 120s);
    app.restart();
    if (refused) {
        check(refused->contains(QStringLiteral("250000")) || refused->contains(QStringLiteral("16 MiB")) ||
                  refused->contains(QStringLiteral("512")),
              QStringLiteral("the refusal names no limit: %1").arg(*refused));
        check(storedGroups(app) == before, QStringLiteral("a refused import changed farms.json"));
        startedWhole(app, seededGroup);
        return;
    }
    const QStringList stored = storedGroups(app);
    for (const QString &name : names)
        check(stored.contains(name),
              QStringLiteral("the imported group %1 is gone after a restart").arg(name));
    startedWhole(app, names.first());
}

void largeRangeText(JourneyApp &app, const QDir &scratch)
{
    QByteArray text;
    for (int n = 0; n < 200'000; ++n)
        text += QStringLiteral("10.%1.%2.%3\n").arg(n >> 16).arg((n >> 8) & 255).arg(n & 255).toLatin1();
    const QString file = scratch.filePath(QStringLiteral("ranges.txt"));
    write(file, text);
    importAndRestart(app, file, QStringLiteral("200000"), {QStringLiteral("ranges")});
}

// 24,000 groups of one address each, as short as the import reads them (3.6 MB, within the
// reader's values); stored with all their fields, they come to more than the reader takes back.
void manyGroups(JourneyApp &app, const QDir &scratch)
{
    Json farms = Json::array();
    QStringList names;
    for (int n = 0; n < 24'000; ++n) {
        names << QStringLiteral("Imported %1").arg(n, 5, 10, QLatin1Char('0'));
        const DeviceIpAddress address = DeviceIpAddress::fromIpCode(0x0A000000 + n);
        const Json end{{"ipCode", address.ipCode()}, {"address", address.address()}};
        farms.push_back({{"name", names.last()}, {"ranges", Json::array({{{"start", end}, {"end", end}}})}});
    }
    const QString file = scratch.filePath(QStringLiteral("groups.json"));
    write(file, QByteArray::fromStdString(farms.dump()));
    importAndRestart(app, file, QStringLiteral("24000"), names);
}

// A new pool preset saved in the presets centre, and the application killed the moment "Preset
// saved" shows: the preset is in "presets.json" all the same, and there after a restart.
void presetSavedThenKilled(JourneyApp &app, const QDir &)
{
    const QString name = QStringLiteral("Killed pools");
    app.click(middleOf(app.state(), QStringLiteral("app_screen.header.presets")));
    clickWhenShown(app, QStringLiteral("presets_center_dialog.new_preset"),
                   QStringLiteral("the presets centre on its pool presets"));
    retype(
        app, QStringLiteral("the new preset's name"),
        [](const WindowState &state) { return state.field(QStringLiteral("preset-name")); }, name);
    typeFirstSlot(app, QStringLiteral("stratum+tcp://killed.pool.example:3333"), QStringLiteral("rig{ip4}"));
    clickWhenShown(app, QStringLiteral("save"), QStringLiteral("the preset editor's Save"));
    app.waitFor(
        QStringLiteral("\"Preset saved\""),
        [](const WindowState &state) { return notes(state).contains(QStringLiteral("Preset saved")); }, 20s);
    app.kill();
    check(storedPoolPresets(app).contains(name), QStringLiteral("the saved preset is not in presets.json"));
    app.restart();
    startedWhole(app, seededGroup);
    check(storedPoolPresets(app).contains(name), QStringLiteral("the saved preset is gone after a restart"));
}

// The data folder moved onto a file system of its own that `mount` puts over it, with what it
// holds; the application is stopped meanwhile.
template <typename Disk>
std::unique_ptr<Disk> moveDataFolder(JourneyApp &app, const QDir &scratch,
                                     const std::function<std::unique_ptr<Disk>(const QString &folder)> &mount)
{
    app.stop();
    const QDir data(app.dataFolder());
    const QDir held(scratch.filePath(QStringLiteral("held")));
    QDir().mkpath(held.path());
    const QStringList files = data.entryList(QDir::Files);
    for (const QString &name : files)
        QFile::copy(data.filePath(name), held.filePath(name));
    auto disk = mount(data.path());
    for (const QString &name : files)
        QFile::copy(held.filePath(name), data.filePath(name));
    return disk;
}

// The data folder on a small file system of its own.
std::unique_ptr<testing_support::ScratchMount> scratchDataFolder(JourneyApp &app, const QDir &scratch)
{
    return moveDataFolder<testing_support::ScratchMount>(app, scratch, [](const QString &folder) {
        auto disk = std::make_unique<testing_support::ScratchMount>(folder, 1024 * 1024);
        if (!disk->mounted())
            throw Skipped("mounting a file system over the data folder needs root");
        return disk;
    });
}

// A group imported onto a data folder that cannot take it: the window says it was not saved and
// why (`reason`), and after a restart the groups are as they were.
void importNotStored(JourneyApp &app, const QDir &scratch, const QString &reason)
{
    const QStringList before = storedGroups(app);
    app.restart();
    const QString name = QStringLiteral("Unstorable group");
    const QString file = scratch.filePath(QStringLiteral("one-group.json"));
    const DeviceIpAddress address = DeviceIpAddress::fromAddress(QStringLiteral("198.18.99.1"));
    write(file, QByteArray::fromStdString(
                    Json::array({Farm(name, {IpAddressRange(address, address)}).toJson()}).dump()));
    check(!importFile(app, file, QStringLiteral("1 range")), QStringLiteral("the small import was refused"));
    const WindowState told = app.waitFor(
        QStringLiteral("the window telling that farms.json was not saved as %1").arg(reason),
        [&](const WindowState &state) {
            return !notes(state).filter(QStringLiteral("farms.json")).filter(reason).isEmpty();
        },
        20s);
    app.shoot(QStringLiteral("not_saved_") + QString(reason).replace(QLatin1Char(' '), QLatin1Char('_')));
    check(notes(told).filter(QStringLiteral("cannot create its folder")).isEmpty(),
          QStringLiteral("the window blames the folder"));
    app.restart();
    check(storedGroups(app) == before,
          QStringLiteral("farms.json changed on a data folder that cannot take it"));
    startedWhole(app, seededGroup);
}

void readOnlyDataFolder(JourneyApp &app, const QDir &scratch)
{
    const auto disk = scratchDataFolder(app, scratch);
    check(disk->setReadOnly(true), QStringLiteral("the data folder did not turn read-only"));
    importNotStored(app, scratch, QStringLiteral("read-only"));
    app.stop();
}

void fullDataFolder(JourneyApp &app, const QDir &scratch)
{
    const auto disk = scratchDataFolder(app, scratch);
    check(disk->fill(), QStringLiteral("the data folder did not fill"));
    importNotStored(app, scratch, QStringLiteral("is full"));
    app.stop();
}

// The lines of a log file.
QStringList logLines(const QString &path)
{
    return QString::fromUtf8(read(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Something done in the settings dialog in the middle of a session (`act`, once the dialog stands
// open and still): the session's log goes on, and after a restart "last-session.log" holds every
// line of it, the start's first.
void sessionLogOutlasts(JourneyApp &app, const QString &what,
                        const std::function<void(const WindowState &)> &act)
{
    const QString current = QDir(app.supportFolder()).filePath(QStringLiteral("current.log"));
    const QStringList before = logLines(current);
    check(!before.isEmpty(), QStringLiteral("current.log holds nothing of the start"));
    app.click(middleOf(app.state(), QStringLiteral("settings_dialog.title")));
    // The dialog slides in: it is used once it stands still.
    QRect resting;
    const WindowState opened = app.waitFor(
        QStringLiteral("the settings dialog open, its Save at rest"),
        [&](const WindowState &state) {
            const QRect now = state.shows(QStringLiteral("settings-save"))
                                  ? WindowState::rectOf(*state.widget(QStringLiteral("settings-save")))
                                  : QRect();
            testing_support::spin(100ms);
            return !now.isNull() && std::exchange(resting, now) == now;
        },
        10s);
    act(opened);
    check(logLines(current).mid(0, before.size()) == before,
          QStringLiteral("the %1 emptied the session's log").arg(what));
    app.restart();
    const QStringList last = logLines(QDir(app.supportFolder()).filePath(QStringLiteral("last-session.log")));
    check(last.mid(0, before.size()) == before,
          QStringLiteral("last-session.log lacks the lines before the %1 (%2 lines, %3 before it)")
              .arg(what)
              .arg(last.size())
              .arg(before.size()));
    startedWhole(app, seededGroup);
}

// The settings saved, unchanged.
void settingsSavedMidSession(JourneyApp &app, const QDir &)
{
    sessionLogOutlasts(app, QStringLiteral("settings save"), [&](const WindowState &opened) {
        app.click(middleOf(opened, QStringLiteral("settings-save")));
        app.waitFor(
            QStringLiteral("the settings dialog closed"),
            [](const WindowState &state) { return !state.dialogOpen(); }, 10s);
    });
}

// "Reset settings", which starts the window again in place: the same run, so the same session.
void settingsResetMidSession(JourneyApp &app, const QDir &)
{
    sessionLogOutlasts(app, QStringLiteral("settings reset"), [&](const WindowState &opened) {
        const QString log = app.log();
        // The reset is at the foot of the appearance tab, below its fold.
        const QString page = QStringLiteral("page:settings_dialog.appearance.title");
        app.wheelDown(middleOf(opened, page), 20);
        const WindowState scrolled =
            app.waitFor(QStringLiteral("Reset settings within the tab"), [&](const WindowState &state) {
                return state.shows(QStringLiteral("reset-settings")) &&
                       WindowState::rectOf(*state.widget(page))
                           .contains(WindowState::rectOf(*state.widget(QStringLiteral("reset-settings"))));
            });
        app.click(middleOf(scrolled, QStringLiteral("reset-settings")));
        clickWhenShown(app, QStringLiteral("confirm"),
                       QStringLiteral("the question whether to reset the settings"));
        const QString starting = QStringLiteral("[ui]Starting");
        check(
            testing_support::waitUntil([&] { return app.log().count(starting) > log.count(starting); }, 30s),
            QStringLiteral("the window did not start again after the reset, or the reset emptied the log"));
        app.waitFor(QStringLiteral("the first screen again"), [](const WindowState &state) {
            return !state.dialogOpen() && state.shows(QStringLiteral("network_groups_screen"));
        });
    });
}

// Every group removed through the list menu, and the application killed a second after the
// question closed, long before a deferred save: the groups stay removed after the restart.
void groupsRemovedThenKilled(JourneyApp &app, const QDir &)
{
    app.click(middleOf(app.state(), QStringLiteral("network_groups.list_menu")));
    clickWhenShown(app, QStringLiteral("network_groups.ranges_remove"),
                   QStringLiteral("the list menu's Remove all groups"));
    clickWhenShown(app, QStringLiteral("confirm"),
                   QStringLiteral("the question whether to remove every group"));
    app.waitFor(
        QStringLiteral("the question closed and the group gone from the first screen"),
        [](const WindowState &state) { return !state.dialogOpen() && state.card(seededGroup) == nullptr; },
        10s);
    testing_support::spin(1s);
    app.kill();
    check(storedGroups(app).isEmpty(),
          QStringLiteral("farms.json still holds the removed groups after the kill"));
    app.restart();
    check(app.state().card(seededGroup) == nullptr,
          QStringLiteral("the removed group came back after the restart"));
}

// What the window's cards say of farms.json.
QStringList notesOnGroupsFile(const WindowState &state, const QString &saying)
{
    return notes(state).filter(QStringLiteral("farms.json")).filter(saying);
}

// farms.json damaged while the application was closed: the next start keeps it aside as it was,
// restores its backup, and says so in the window in a card that stays until it is closed.
void damagedGroupsFileRestored(JourneyApp &app, const QDir &)
{
    app.stop();
    const QDir data(app.dataFolder());
    const QString farms = data.filePath(QStringLiteral("farms.json"));
    const QByteArray good = read(farms);
    write(farms + QStringLiteral(".bak"), good);
    const QByteArray damaged = good.left(good.size() / 2);
    write(farms, damaged);

    app.restart();
    const auto told = [](const WindowState &state) {
        return !notesOnGroupsFile(state, QStringLiteral("its backup was restored")).isEmpty();
    };
    app.waitFor(QStringLiteral("the window telling that farms.json was kept aside and its backup restored"),
                told, 20s);
    app.shoot(QStringLiteral("damaged_groups_file_told"));
    const QStringList aside = data.entryList({QStringLiteral("farms.json.broken-*")}, QDir::Files);
    check(aside.size() == 1 && read(data.filePath(aside.first())) == damaged,
          QStringLiteral("the damaged farms.json was not kept aside as it was"));
    check(!notesOnGroupsFile(app.state(), aside.first()).isEmpty(),
          QStringLiteral("the card does not name the copy kept"));
    check(app.state().card(seededGroup) != nullptr,
          QStringLiteral("the restored backup's group is not on the first screen"));
    // It stays, well past the time a finished task's card closes by itself.
    testing_support::spin(10s);
    check(told(app.state()), QStringLiteral("the card closed by itself"));
}

// farms.json on a disk that reads it too slowly for the start: no damage. The window starts
// without its groups and says that the file could not be read in time; an import meanwhile, and
// after the read has come, is refused up front saying so, and its group never shows; the file,
// its backup and the data folder stay as they were, and the next start shows the groups.
void groupsFileReadTooSlowly(JourneyApp &app, const QDir &scratch)
{
    const auto disk = moveDataFolder<SlowDisk>(app, scratch, [&](const QString &folder) {
        auto slow = std::make_unique<SlowDisk>(folder, scratch.filePath(QStringLiteral("disk.img")));
        if (!slow->ready())
            throw Skipped(slow->why().toStdString());
        return slow;
    });
    const QDir data(app.dataFolder());
    // Large enough to take seconds at the disk's rate, where the other files take a fraction of one.
    const QString farms = data.filePath(QStringLiteral("farms.json"));
    const QByteArray slow = read(farms) + QByteArray(256 * 1024, ' ');
    write(farms, slow);
    const QByteArray backup = read(farms + QStringLiteral(".bak"));
    check(disk->remount() && disk->setRate(32 * 1024), QStringLiteral("the disk did not slow down"));
    {
        const SlowDisk::Entered slowly(*disk);
        app.restart();
    }
    app.waitFor(
        QStringLiteral("the window telling that farms.json could not be read in time"),
        [](const WindowState &state) {
            return !notesOnGroupsFile(state, QStringLiteral("could not be read within 3 s")).isEmpty();
        },
        20s);
    app.shoot(QStringLiteral("slow_groups_file_told"));
    check(app.state().card(seededGroup) == nullptr, QStringLiteral("the slow file's group shows"));

    const auto importRefused = [&](const QString &name) {
        const QString file = scratch.filePath(name + QStringLiteral(".json"));
        const DeviceIpAddress address = DeviceIpAddress::fromAddress(QStringLiteral("198.18.97.1"));
        write(file, QByteArray::fromStdString(
                        Json::array({Farm(name, {IpAddressRange(address, address)}).toJson()}).dump()));
        const std::optional<QString> refused =
            importFile(app, file, QStringLiteral("1 range"), QStringLiteral("The change was not saved"));
        check(refused.has_value(), QStringLiteral("the import of %1 was taken").arg(name));
        check(refused->contains(QStringLiteral("farms.json could not be read in time")),
              QStringLiteral("the refusal of %1 says: %2").arg(name, *refused));
        check(app.state().card(name) == nullptr, QStringLiteral("the refused group %1 shows").arg(name));
    };
    importRefused(QStringLiteral("Imported while reading"));
    check(disk->setRate(0), QStringLiteral("the disk did not speed up"));
    check(testing_support::waitUntil(
              [&] { return app.log().contains(QStringLiteral("farms.json was read after the start")); }, 60s),
          QStringLiteral("the late read of farms.json did not end"));
    importRefused(QStringLiteral("Imported after the read"));
    check(!notesOnGroupsFile(app.state(), QStringLiteral("could not be read within 3 s")).isEmpty(),
          QStringLiteral("the card saying that farms.json was not read closed by itself"));

    app.stop();
    check(read(farms) == slow, QStringLiteral("farms.json was written over"));
    check(read(farms + QStringLiteral(".bak")) == backup, QStringLiteral("farms.json.bak was written over"));
    app.restart();
    startedWhole(app, seededGroup);
    app.stop();
}

struct Walk {
    const char *name;
    void (*walk)(JourneyApp &app, const QDir &scratch);
};

const Walk walks[] = {
    {"import_200000_ranges", largeRangeText},
    {"import_24000_groups", manyGroups},
    {"preset_saved_then_killed", presetSavedThenKilled},
    {"read_only_data_folder", readOnlyDataFolder},
    {"full_data_folder", fullDataFolder},
    {"settings_saved_mid_session", settingsSavedMidSession},
    {"settings_reset_mid_session", settingsResetMidSession},
    {"groups_removed_then_killed", groupsRemovedThenKilled},
    {"damaged_groups_file_restored", damagedGroupsFileRestored},
    {"groups_file_read_too_slowly", groupsFileReadTooSlowly},
    {"preference_store_link_and_pipe", hostile_writes::preferenceStoreLinkAndPipe},
    {"group_export_onto_pipe_device_link", hostile_writes::groupExportOntoPipeDeviceLink},
    {"group_export_refused_with_reason", hostile_writes::groupExportRefusedWithReason},
    {"report_folder_with_link_and_pipe", hostile_writes::reportFolderWithLinkAndPipe},
};

struct Arguments {
    QString only;
    QString shots = QStringLiteral(RIGDECK_HOSTILE_SHOTS_DIR);
    QString app = QStringLiteral(RIGDECK_BINARY_PATH);
};

Arguments parse(const QStringList &given)
{
    Arguments arguments;
    for (int i = 1; i + 1 < given.size(); i += 2) {
        const QString &option = given[i];
        if (option == QLatin1String("--only"))
            arguments.only = given[i + 1];
        else if (option == QLatin1String("--shots"))
            arguments.shots = given[i + 1];
        else if (option == QLatin1String("--app"))
            arguments.app = given[i + 1];
        else
            throw std::invalid_argument("unknown argument " + option.toStdString());
    }
    if (given.size() % 2 == 0)
        throw std::invalid_argument("an option without its value");
    return arguments;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    Arguments arguments;
    try {
        arguments = parse(QCoreApplication::arguments());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\nusage: hostile_operator [--only NAME] [--shots DIR] [--app PATH]\n",
                     error.what());
        return 2;
    }
    XvfbDisplay display(QSize(1400, 900));
    if (!display.isRunning()) {
        std::fputs("Xvfb did not start\n", stderr);
        return 1;
    }
    JourneyApp app(
        display,
        {.binary = arguments.app, .screenGrab = QStringLiteral(X_SCREEN_GRAB_PATH), .shots = arguments.shots},
        seed);
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    for (const Walk &walk : walks) {
        if (!arguments.only.isEmpty() && arguments.only != QLatin1String(walk.name))
            continue;
        const auto start = std::chrono::steady_clock::now();
        QTemporaryDir scratch;
        QString failure;
        try {
            app.start();
            walk.walk(app, QDir(scratch.path()));
        } catch (const Skipped &reason) {
            std::printf("SKIP %s: %s\n", walk.name, reason.what());
            ++skipped;
            app.stop();
            continue;
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const QString label = QStringLiteral("hostile_") + QLatin1String(walk.name);
        if (failure.isEmpty()) {
            if (app.answers())
                app.shoot(label);
            std::printf("PASS %s (%.1f s)\n", walk.name, seconds);
            ++passed;
        } else {
            if (app.answers())
                app.shoot(label + QStringLiteral("_failed"));
            app.keepEvidence(label + QStringLiteral("_failed"));
            std::printf("FAIL %s (%.1f s): %s\n", walk.name, seconds, qPrintable(failure));
            ++failed;
        }
        std::fflush(stdout);
        app.stop();
    }
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    return failed == 0 && passed + skipped > 0 ? 0 : 1;
}
