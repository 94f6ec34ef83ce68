#include "hostile_writes.h"

#include "emulator_process.h"
#include "journey_steps.h"
#include "models/farm/farm.h"
#include "scratch_mount.h"
#include "test_event_loop.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace journey_steps;

namespace {

const QString notificationLayer = QStringLiteral("notification-layer");

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

mode_t kindOf(const QString &path)
{
    struct stat info { };
    return ::lstat(native(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

mode_t modeOf(const QString &path)
{
    struct stat info { };
    return ::lstat(native(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
          QStringLiteral("%1 written").arg(path));
    file.setPermissions(permissions);
}

const QFileDevice::Permissions readableByOthers =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// The preference store of the application's home.
QString storePath(const JourneyApp &app)
{
    return QDir::cleanPath(app.supportFolder() + QStringLiteral("/../../config/rigdeck/preferences.ini"));
}

// What stands aside of the store, kept as "preferences.ini.broken-<time>".
QStringList keptAside(const QString &store)
{
    return QFileInfo(store).dir().entryList({QStringLiteral("preferences.ini.broken-*")},
                                            QDir::AllEntries | QDir::System);
}

// Starts the application again with `standing` made at the store's path: the window comes up,
// keeps that aside, and on closing writes its own store in its place.
void startOverStore(JourneyApp &app, const QString &what,
                    const std::function<void(const QString &)> &standing)
{
    const QString store = storePath(app);
    app.stop();
    QFile::remove(store);
    standing(store);
    const qsizetype before = keptAside(store).size();
    app.restart(); // waits for the first screen: a store that held the start fails here
    app.waitFor(QStringLiteral("the store that is %1 moved aside").arg(what),
                [&](const WindowState &) { return keptAside(store).size() == before + 1; });
    app.shoot(QStringLiteral("store_kept_aside_") +
              QString(what).replace(QLatin1Char(' '), QLatin1Char('_')));
    app.stop();
    check(kindOf(store) == S_IFREG && modeOf(store) == 0600,
          QStringLiteral("the window did not write its own store in place of %1").arg(what));
}

// Exports the groups through the header's button and the file dialog into `path`; where something
// stands there the dialog asks whether to replace it, and Yes lets the export go on. The
// notification that tells how the export ended.
QString exportGroupsInto(JourneyApp &app, const QString &path)
{
    const auto told = [](const WindowState &state) {
        for (const QString &note : state.textsInside(notificationLayer))
            if (note == QLatin1String("Export completed") || note.startsWith(QLatin1String("Export failed")))
                return note;
        return QString();
    };
    app.waitFor(
        QStringLiteral("the notes of the export before gone"),
        [&](const WindowState &state) { return told(state).isEmpty(); }, 30s);
    const bool standing = kindOf(path) != 0;
    app.click(middleOf(app.state(), QStringLiteral("network_groups.ranges_export")));
    typeIntoFileDialog(app, path);
    if (standing) {
        const auto yes = [](const WindowState &state) -> const Json * {
            for (const Json *widget : state.widgets())
                if (WindowState::textOf(*widget).remove(QLatin1Char('&')) == QLatin1String("Yes"))
                    return widget;
            return nullptr;
        };
        const WindowState asked =
            app.waitFor(QStringLiteral("the dialog asking whether to replace %1").arg(path),
                        [&](const WindowState &state) { return yes(state) != nullptr; });
        app.click(WindowState::rectOf(*yes(asked)).center());
    }
    return told(app.waitFor(QStringLiteral("the export into %1 told").arg(path),
                            [&](const WindowState &state) { return !told(state).isEmpty(); }));
}

void exportedGroupsInto(JourneyApp &app, const QString &path)
{
    const QString note = exportGroupsInto(app, path);
    check(note == QLatin1String("Export completed"),
          QStringLiteral("the export into %1: %2").arg(path, note));
}

} // namespace

// The preference store as a link to a file of the operator's, then as a pipe no program writes
// to: the window starts all the same, keeps each aside as it keeps an unreadable data file,
// writes its own store in its place, and never writes through the link.
void hostile_writes::preferenceStoreLinkAndPipe(JourneyApp &app, const QDir &scratch)
{
    const QString outside = scratch.filePath(QStringLiteral("operator.ini"));
    const QByteArray held = "[General]\nkept=by the operator\n";
    write(outside, held, readableByOthers);
    startOverStore(app, QStringLiteral("a link"), [&](const QString &store) {
        check(::symlink(native(outside).constData(), native(store).constData()) == 0,
              QStringLiteral("the store made a link"));
    });
    check(read(outside) == held && modeOf(outside) == 0644,
          QStringLiteral("the window wrote through the link into the operator's file"));
    startOverStore(app, QStringLiteral("a pipe"), [](const QString &store) {
        check(::mkfifo(native(store).constData(), 0600) == 0, QStringLiteral("the store made a pipe"));
    });
    app.restart();
}

// The network groups exported through the real file dialog onto a pipe a program reads, onto a
// device node (where the walk may make one) and through a link to a file: the pipe and the device
// stay what they are and take the export, and the link's file is replaced, the link kept.
void hostile_writes::groupExportOntoPipeDeviceLink(JourneyApp &app, const QDir &scratch)
{
    const QString pipe = scratch.filePath(QStringLiteral("groups-pipe.json"));
    check(::mkfifo(native(pipe).constData(), 0644) == 0, QStringLiteral("the pipe made"));
    const int reader = ::open(native(pipe).constData(), O_RDWR | O_NONBLOCK);
    check(reader >= 0, QStringLiteral("the pipe opened for reading"));
    const QString device = scratch.filePath(QStringLiteral("null"));
    const bool hasDevice = ::mknod(native(device).constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    const QString target = scratch.filePath(QStringLiteral("target.json"));
    write(target, "older", readableByOthers);
    const QString link = scratch.filePath(QStringLiteral("latest.json"));
    check(::symlink("target.json", native(link).constData()) == 0, QStringLiteral("the link made"));

    exportedGroupsInto(app, pipe);
    QByteArray piped;
    char buffer[4096];
    for (ssize_t count; (count = ::read(reader, buffer, sizeof buffer)) > 0;)
        piped.append(buffer, count);
    ::close(reader);
    check(kindOf(pipe) == S_IFIFO, QStringLiteral("the pipe was replaced"));
    check(piped.contains("\"name\""),
          QStringLiteral("the pipe did not take the export: %1").arg(QString::fromUtf8(piped.left(80))));
    if (hasDevice) {
        exportedGroupsInto(app, device);
        check(kindOf(device) == S_IFCHR, QStringLiteral("the device node was replaced"));
    } else {
        std::puts("  (no device node: making one needs root)");
    }
    exportedGroupsInto(app, link);
    check(kindOf(link) == S_IFLNK, QStringLiteral("the link was replaced"));
    check(read(target).contains("\"name\"") && modeOf(target) == 0600,
          QStringLiteral("the link's file does not hold the export for its owner alone"));
}

// The network groups exported through the real file dialog onto a socket and into a full disk (a
// small file system of the walk's own, where it may mount one): the window tells that the export
// failed, naming the file and the reason, the socket stays a socket and the disk holds no part of
// the export.
void hostile_writes::groupExportRefusedWithReason(JourneyApp &app, const QDir &scratch)
{
    const QString socketPath = scratch.filePath(QStringLiteral("groups.socket"));
    sockaddr_un address{.sun_family = AF_UNIX};
    std::strncpy(address.sun_path, native(socketPath).constData(), sizeof address.sun_path - 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    check(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0,
          QStringLiteral("the socket made"));
    testing_support::ScratchMount disk(scratch.filePath(QStringLiteral("disk")), 64 * 1024);
    const QString full = QDir(disk.folder()).filePath(QStringLiteral("groups.json"));
    const struct {
        const char *what;
        QString path;
        const char *reason;
    } refusals[] = {
        {"socket", socketPath, "it is a socket"},
        {"full_disk", full, "No space left on device"},
    };
    for (const auto &refusal : refusals) {
        if (refusal.path == full && !(disk.mounted() && disk.fill())) {
            std::puts("  (no full disk: mounting a small file system needs root)");
            continue;
        }
        const QString note = exportGroupsInto(app, refusal.path);
        // The card slides in: its picture is taken once it stands still.
        QRect resting;
        app.waitFor(QStringLiteral("the note at rest"), [&](const WindowState &state) {
            QRect now;
            for (const Json *widget : state.widgets())
                if (WindowState::textOf(*widget) == note)
                    now = WindowState::rectOf(*widget);
            testing_support::spin(100ms);
            return !now.isNull() && std::exchange(resting, now) == now;
        });
        app.shoot(QStringLiteral("group_export_refused_") + QLatin1String(refusal.what));
        const QString expected = QStringLiteral("Export failed: %1 was not written: %2")
                                     .arg(refusal.path, QLatin1String(refusal.reason));
        check(note == expected, QStringLiteral("the window told \"%1\", not \"%2\"").arg(note, expected));
    }
    check(kindOf(socketPath) == S_IFSOCK, QStringLiteral("the socket was replaced"));
    if (disk.mounted())
        check(QDir(disk.folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot) ==
                  QStringList{QStringLiteral("filler")},
              QStringLiteral("the full disk holds a part of the export"));
    ::close(socket);
}

// The diagnostic report of an emulated Kelvo device saved through the row menu's dialog into a
// folder where a link to a file of the operator's, then a pipe, stands at the report's name: the
// device's task fails naming why, and the link, its file and the pipe stay as they were.
void hostile_writes::reportFolderWithLinkAndPipe(JourneyApp &app, const QDir &scratch)
{
    const QString address = QStringLiteral("127.202.1.1");
    testing_support::EmulatorProcess emulator;
    check(emulator.startFleet(QByteArray::fromStdString(
              Json{{"devices", Json::array({{{"family", "kelvo"}, {"first", address.toStdString()}}})}}
                  .dump())),
          QStringLiteral("the device emulator did not start: %1").arg(emulator.errorOutput()));
    const QString group = QStringLiteral("Report hall");
    app.stop();
    Json farms = app.dataFile(QStringLiteral("farms.json"));
    const DeviceIpAddress host = DeviceIpAddress::fromAddress(address);
    farms["farms"].push_back(Farm(group, {IpAddressRange(host, host)}, {.autoscanEnabled = true}).toJson());
    write(QDir(app.dataFolder()).filePath(QStringLiteral("farms.json")),
          QByteArray::fromStdString(farms.dump(4)), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    app.restart();
    app.click(WindowState::partRect(need(app.state().card(group), group), "open").center());
    // The row of the device, found among the rows of the list in view.
    const auto row = [&](const WindowState &state) -> const Json * {
        for (const Json *shown : state.rows(QStringLiteral("standard-list")))
            if (shown->at("key").get<QString>() == address)
                return shown;
        return nullptr;
    };

    const QString folder = scratch.filePath(QStringLiteral("reports"));
    QDir().mkpath(folder);
    const QString report = QDir(folder).filePath(address + QStringLiteral("-diagnostic-report.tar.gz"));
    const QString outside = scratch.filePath(QStringLiteral("operator.conf"));
    const QByteArray held = "the operator's own";
    write(outside, held, readableByOthers);
    const struct {
        const char *what;
        std::function<void()> make;
        mode_t kind;
        const char *reason;
    } standings[] = {
        {"a link",
         [&] {
             check(::symlink(native(outside).constData(), native(report).constData()) == 0, "the link made");
         },
         S_IFLNK, "it is a link to "},
        {"a pipe",
         [&] {
             QFile::remove(report);
             check(::mkfifo(native(report).constData(), 0644) == 0, QStringLiteral("the pipe made"));
         },
         S_IFIFO, "it is a named pipe"},
    };
    for (const auto &standing : standings) {
        standing.make();
        const qsizetype logged = app.log().size();
        const WindowState listed = app.waitFor(
            QStringLiteral("the row of %1").arg(address),
            [&](const WindowState &state) { return row(state) != nullptr; }, 60s);
        app.click(WindowState::partRect(*row(listed), "menu").center());
        clickWhenShown(app, QStringLiteral("category-operations"),
                       QStringLiteral("the row menu's operations"));
        clickWhenShown(app, QStringLiteral("diagnosticReport"),
                       QStringLiteral("the row menu's diagnostic report"));
        app.waitFor(QStringLiteral("the report dialog"), [](const WindowState &state) {
            return state.shows(QStringLiteral("reports-directory"));
        });
        app.dropFiles({folder}, middleOf(app.state(), QStringLiteral("reports-directory")));
        retype(
            app, QStringLiteral("the reason"),
            [](const WindowState &state) { return state.field(QStringLiteral("reason")); },
            QStringLiteral("fans loud"));
        clickWhenShown(app, QStringLiteral("save"), QStringLiteral("the report dialog's button"));
        clickWhenShown(app, QStringLiteral("confirm"),
                       QStringLiteral("the question whether to export the report"));
        app.waitFor(
            QStringLiteral("the report's task ended"),
            [&](const WindowState &) {
                return app.log().mid(logged).contains(
                    QStringLiteral("[Export device diagnostic report]completed"));
            },
            60s);
        // The task history tells the device's failure, naming why.
        const QString refusal = QStringLiteral(" was not written: ") + QLatin1String(standing.reason);
        app.click(middleOf(app.state(), QStringLiteral("app_screen.header.operations")));
        const auto told = [&](const WindowState &state) {
            return !state.textsInside(QStringLiteral("task-history")).filter(refusal).isEmpty();
        };
        // The newest task's summary (the topmost) opens its lines; a click while the drawer still
        // slides in can miss it: pressed again while they do not show.
        for (int tries = 0; tries < 3 && !told(app.state()); ++tries) {
            const WindowState now =
                app.waitFor(QStringLiteral("the task's summary in the history"),
                            [](const WindowState &state) { return state.shows(QStringLiteral("summary")); });
            QRect newest;
            for (const Json *widget : now.widgets())
                if (widget->value("name", std::string()) == "summary" &&
                    (newest.isNull() || WindowState::rectOf(*widget).top() < newest.top()))
                    newest = WindowState::rectOf(*widget);
            app.click(newest.center());
            testing_support::waitUntil([&] { return told(app.state()); }, 3s);
        }
        app.waitFor(QStringLiteral("the task history telling the report failed as %1 stands at its name")
                        .arg(standing.what),
                    told);
        app.shoot(QStringLiteral("report_refused_") +
                  QString::fromLatin1(standing.what).replace(QLatin1Char(' '), QLatin1Char('_')));
        check(kindOf(report) == standing.kind,
              QStringLiteral("%1 at the report's name was replaced").arg(standing.what));
        check(read(outside) == held && modeOf(outside) == 0644,
              QStringLiteral("the report was written through the link into the operator's file"));
        check(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size() == 1,
              QStringLiteral("the report left a file beside %1").arg(standing.what));
        app.key(QStringLiteral("Escape"));
        app.waitFor(QStringLiteral("the task history closed"),
                    [](const WindowState &state) { return !state.shows(QStringLiteral("task-history")); });
    }
}
