#include "journeys.h"

#include "emulator_process.h"
#include "journey_app.h"
#include "journey_fleet.h"
#include "journey_steps.h"
#include "models/farm/farm.h"
#include "models/settings/app_settings.h"
#include "runtime/device_ip_address.h"
#include "test_event_loop.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <map>
#include <optional>
#include <tuple>

using namespace std::chrono_literals;
using journey_fleet::emulatedGroup;
using journey_fleet::simulatedGroup;
using namespace journey_steps;

namespace {

const QString groupsScreen = QStringLiteral("network_groups_screen");
const QString devicesScreen = QStringLiteral("miners_list_screen");
const QString groupsList = QStringLiteral("network_groups_list");
const QString devicesList = QStringLiteral("standard-list");
const QString backButton = QStringLiteral("miners_list.header.back");
// The count of the selection, on the groups screen's action bar and the device list's panel.
const QString selectionBar = QStringLiteral("miners_list.action_control.selected");

// The middle of a part of a group's card ("title", "checkbox", "open", "menu").
QPoint cardPart(const WindowState &state, const QString &group, const char *part)
{
    return WindowState::partRect(need(state.card(group), group), part).center();
}

// The list's rect on the screen, found by its name.
QRect listRect(const WindowState &state, const QString &name)
{
    for (const Json &list : state.json().at("lists"))
        if (list.at("name").get<QString>() == name)
            return WindowState::rectOf(list);
    fail(QStringLiteral("the list %1 is not on the screen").arg(name));
}

// A place in the list's left margin, beside the rows: a click there does nothing but give
// the list the keyboard.
QPoint besideRows(const WindowState &state, const QString &list)
{
    const QRect rect = listRect(state, list);
    return QPoint(rect.left() + 6, rect.center().y());
}

// Waits for what `place` finds to stand still (the same place in two answers of the probe in a
// row): a menu that grows once its content comes, a panel sliding in, a bar unfolding.
WindowState waitForRest(JourneyApp &app, const QString &what,
                        const std::function<QRect(const WindowState &)> &place,
                        std::chrono::milliseconds timeout = 10s)
{
    QRect last;
    return app.waitFor(
        what,
        [&](const WindowState &state) {
            const QRect now = place(state);
            testing_support::spin(100ms);
            return !now.isNull() && std::exchange(last, now) == now;
        },
        timeout);
}

// The place of the widget of this name, or none.
QRect placeOf(const WindowState &state, const QString &name)
{
    return state.shows(name) ? WindowState::rectOf(*state.widget(name)) : QRect();
}

// The place of the highest widget named `name`; null when none is shown.
QRect topmost(const WindowState &state, const QString &name)
{
    QRect top;
    for (const Json *widget : state.widgets())
        if (widget->at("name").get<QString>() == name &&
            (top.isNull() || WindowState::rectOf(*widget).top() < top.top()))
            top = WindowState::rectOf(*widget);
    return top;
}

// How many widgets named `name` are shown.
int count(const WindowState &state, const QString &name)
{
    const auto widgets = state.widgets();
    return int(std::count_if(widgets.begin(), widgets.end(),
                             [&](const Json *widget) { return widget->at("name").get<QString>() == name; }));
}

// Tab pressed `presses` times: the keyboard stays on controls inside the widget named `inside`
// (a dialog's box, a drawer's panel) and comes to each of `reached` on its way round.
void tabStaysInside(JourneyApp &app, const QString &inside, int presses, const QStringList &reached)
{
    QStringList seen;
    for (int press = 1; press <= presses; ++press) {
        app.key(QStringLiteral("Tab"));
        testing_support::spin(150ms);
        const WindowState state = app.state();
        check(state.focusInside(inside),
              QStringLiteral("Tab %1 keeps the keyboard inside %2, not on \"%3\" (%4)")
                  .arg(press)
                  .arg(inside, state.focusName(), state.focusClass()));
        seen << state.focusName();
    }
    for (const QString &name : reached)
        check(seen.contains(name), QStringLiteral("Tab comes to %1 inside %2; it came to: %3")
                                       .arg(name, inside, seen.join(QStringLiteral(", "))));
}

// Closes the open menu as a person does with the pointer: a click outside it, on the footer's
// copyright line, which does nothing else.
void closeMenu(JourneyApp &app)
{
    const WindowState state = app.state();
    for (const Json *widget : state.widgets())
        if (WindowState::textOf(*widget).startsWith(QChar(0xA9))) {
            app.click(WindowState::rectOf(*widget).center());
            app.waitFor(
                QStringLiteral("the menu closed by a click outside it"),
                [](const WindowState &now) { return !now.popup(); }, 5s);
            return;
        }
    fail(QStringLiteral("the footer's copyright line is not on the screen"));
}

// The number of tasks of this title that the application's log says have reached `event`
// ("started", "completed").
int tasksLogged(const JourneyApp &app, const QString &title, const char *event = "started")
{
    return int(app.log().count(QLatin1Char('[') + title + QLatin1Char(']') + QLatin1String(event)));
}

// The tasks the statistics of the groups and of the device list run.
const QString groupScan = QStringLiteral("Discover Miners");
const QString devicesRefresh = QStringLiteral("Update statistics");

bool selectionReads(const WindowState &state, int count)
{
    return state.textsInside(selectionBar).contains(QStringLiteral("%1 selected").arg(count));
}

void waitForSelection(JourneyApp &app, int count)
{
    app.waitFor(
        QStringLiteral("the selection bar reading \"%1 selected\"").arg(count),
        [&](const WindowState &state) { return selectionReads(state, count); }, 10s);
}

// Watches a card's status tag until it has read `ticks` more texts ("Online 3 s", "Online 4 s").
void watchTicks(JourneyApp &app, const QString &group, int ticks)
{
    QStringList seen;
    app.waitFor(QStringLiteral("%1 ticks of the status of %2").arg(ticks).arg(group),
                [&](const WindowState &state) {
                    if (const Json *card = state.card(group)) {
                        const QString status = WindowState::partText(*card, "status");
                        if (seen.isEmpty() || seen.last() != status)
                            seen.append(status);
                    }
                    return seen.size() > ticks;
                });
}

// The group's device list, opened by a click on a part of its card, once its devices show.
void openGroup(JourneyApp &app, const QString &group, const char *part)
{
    app.click(cardPart(app.state(), group, part));
    app.waitFor(QStringLiteral("the device list of %1 with its devices").arg(group),
                [&](const WindowState &now) {
                    return now.shows(devicesScreen) && !now.shows(groupsScreen) &&
                           now.textsInside(QStringLiteral("miners_list.header.group")).contains(group) &&
                           !now.rows(devicesList).empty();
                });
}

// Whether the application's log has said `text` since it was `from` characters long.
bool loggedSince(const JourneyApp &app, qsizetype from, const QString &text)
{
    return app.log().mid(from).contains(text);
}

// The device list of the emulated fleet with every device read, its statistics read every
// second, and the keyboard in the list.
void atDevices(JourneyApp &app)
{
    backToGroups(app);
    const qsizetype opened = app.log().size();
    openGroup(app, emulatedGroup, "open");
    const QString count = QString::number(journey_fleet::emulatedCount());
    const WindowState state = app.waitFor(
        QStringLiteral("every emulated device in the list"),
        [&](const WindowState &now) {
            return now.textsInside(QStringLiteral("miners_list.header.miners")).contains(count);
        },
        30s);
    app.click(besideRows(state, devicesList));
    // A list opened during its group's statistics scan shows that scan and reads nothing more
    // until it is scanned again: the progress bar's rescan starts its reading.
    const QString reading = QLatin1Char('[') + devicesRefresh + QStringLiteral("]started");
    if (testing_support::waitUntil([&] { return loggedSince(app, opened, reading); }, 4s))
        return;
    const qsizetype rescanned = app.log().size();
    app.click(middleOf(app.state(), QStringLiteral("miners_list.progress_bar.rescan")));
    app.waitFor(QStringLiteral("the device list reading its devices"),
                [&](const WindowState &) { return loggedSince(app, rescanned, reading); });
    app.click(besideRows(app.state(), devicesList));
}

// Opens a menu by a click on `trigger` and watches it for 3 s while the application works:
// it must stay open where it opened, and tasks of the title `work` must have started meanwhile.
void menuStaysOpen(JourneyApp &app, QPoint trigger, const QString &what, const QString &work)
{
    const int tasksBefore = tasksLogged(app, work);
    const int shownBefore = app.state().json().at("menusShown").get<int>();
    app.click(trigger);
    const WindowState opened = app.waitFor(
        what + QStringLiteral(" open"),
        [&](const WindowState &state) { return state.json().at("menusShown").get<int>() > shownBefore; }, 5s);
    const int resultsBefore = tasksLogged(app, work, "completed");
    check(opened.popup(), what + QStringLiteral(" opened and closed before it could be seen"));
    // A menu whose content is worked out after it opens (the filter's values) grows once, then rests.
    const auto popupPlace = [](const WindowState &state) {
        return state.popup() ? WindowState::rectOf(*state.popup()) : QRect();
    };
    const QRect place = popupPlace(waitForRest(app, what + QStringLiteral(" at rest"), popupPlace));
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 3s) {
        const WindowState now = app.state();
        const auto held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        check(now.popup() && WindowState::rectOf(*now.popup()) == place,
              QStringLiteral("%1 closed or moved after %2 s, %3 task(s) \"%4\" having completed meanwhile")
                  .arg(what)
                  .arg(held, 0, 'f', 1)
                  .arg(tasksLogged(app, work, "completed") - resultsBefore)
                  .arg(work));
        testing_support::spin(150ms);
    }
    app.shoot(what.section(' ', 1, 1) + QStringLiteral("_held"));
    check(tasksLogged(app, work) > tasksBefore,
          QStringLiteral("no task \"%1\" ran while %2 was open").arg(work, what));
    closeMenu(app);
}

// Ctrl+R over the selection of the device list: the process lives on and every selected
// device is discovered again.
void rescanSelection(JourneyApp &app, const QStringList &selected)
{
    waitForSelection(app, int(selected.size()));
    const qsizetype logBefore = app.log().size();
    app.key(QStringLiteral("ctrl+r"));
    app.waitFor(
        QStringLiteral("the rescan of %1 selected devices").arg(selected.size()),
        [&](const WindowState &) {
            const QString since = app.log().mid(logBefore);
            return std::all_of(selected.begin(), selected.end(), [&](const QString &address) {
                return since.contains(QLatin1Char('[') + address + QStringLiteral("][minerDiscoverer]"));
            });
        },
        15s);
    testing_support::spin(1s);
    app.waitFor(QStringLiteral("the device list after the rescan"), [](const WindowState &state) {
        return state.shows(devicesScreen) && !state.rows(devicesList).empty();
    });
}

void openByButton(JourneyApp &app)
{
    backToGroups(app);
    watchTicks(app, simulatedGroup, 3);
    openGroup(app, simulatedGroup, "open");
}

void openByTitle(JourneyApp &app)
{
    backToGroups(app);
    watchTicks(app, simulatedGroup, 3);
    openGroup(app, simulatedGroup, "title");
}

void checkboxShowsActionBar(JourneyApp &app)
{
    backToGroups(app);
    const WindowState state = app.state();
    app.click(cardPart(state, simulatedGroup, "checkbox"));
    waitForSelection(app, 1);
    check(app.state().shows(groupsScreen), QStringLiteral("the checkbox opened the group"));
}

void selectAllGroups(JourneyApp &app)
{
    backToGroups(app);
    app.key(QStringLiteral("ctrl+a"));
    waitForSelection(app, 2);
}

void selectAllAndRescan(JourneyApp &app)
{
    selectAllGroups(app);
    const qsizetype logBefore = app.log().size();
    app.key(QStringLiteral("ctrl+r"));
    // The rescan lets the selection go, and the groups' devices are scanned.
    app.waitFor(
        QStringLiteral("the rescan of the selected groups"),
        [&](const WindowState &state) {
            return !state.shows(selectionBar) &&
                   loggedSince(app, logBefore, QLatin1Char('[') + groupScan + QStringLiteral("]started"));
        },
        10s);
}

void cardMenuStaysOpen(JourneyApp &app)
{
    backToGroups(app);
    const WindowState state = app.state();
    menuStaysOpen(app, cardPart(state, emulatedGroup, "menu"), QStringLiteral("the card menu"), groupScan);
}

// Picks an entry of the header's refresh interval menu; the figure then reads `shown`.
void pickInterval(JourneyApp &app, const QString &entry, const QString &shown)
{
    const QString figure = QStringLiteral("network_groups.update");
    app.click(middleOf(app.state(), figure));
    const WindowState open = app.waitFor(
        QStringLiteral("the refresh interval menu"),
        [&](const WindowState &state) { return state.popupText(entry); }, 5s);
    app.click(WindowState::rectOf(*open.popupText(entry)).center());
    app.waitFor(
        QStringLiteral("the refresh figure reading %1").arg(shown),
        [&](const WindowState &state) { return !state.popup() && state.textsInside(figure).contains(shown); },
        5s);
}

void refreshIntervalMenu(JourneyApp &app)
{
    backToGroups(app);
    pickInterval(app, QStringLiteral("5 hours"), QStringLiteral("5 h"));
    app.shoot(QStringLiteral("interval_5_hours"));
    app.waitFor(
        QStringLiteral("5 hours in the dialog state file"),
        [&](const WindowState &) {
            const Json stored = app.dataFile(QStringLiteral("defaults.json"));
            return stored.is_object() && stored.value("groupStatisticRefreshIntervalSeconds", 0) == 18000;
        },
        10s);
    // Back to no pause, for the journeys that watch the statistics come.
    pickInterval(app, QStringLiteral("0 seconds"), QStringLiteral("0 s"));
}

void headerMenuStaysOpen(JourneyApp &app, const QString &trigger, const QString &what)
{
    atDevices(app);
    menuStaysOpen(app, middleOf(app.state(), trigger), what, devicesRefresh);
}

void groupMenuOfDevices(JourneyApp &app)
{
    headerMenuStaysOpen(app, QStringLiteral("miners_list.header.group_menu"),
                        QStringLiteral("the header group menu"));
}

void viewMenu(JourneyApp &app)
{
    headerMenuStaysOpen(app, QStringLiteral("miners_list.header.view"), QStringLiteral("the view menu"));
}

void filterMenu(JourneyApp &app)
{
    headerMenuStaysOpen(app, QStringLiteral("miners_list.header.filter"), QStringLiteral("the filter menu"));
}

void selectAllDevicesAndRescan(JourneyApp &app)
{
    atDevices(app);
    app.key(QStringLiteral("ctrl+a"));
    rescanSelection(app, journey_fleet::emulatedAddresses());
}

void selectOneDeviceAndRescan(JourneyApp &app)
{
    atDevices(app);
    const WindowState state = app.state();
    const auto rows = state.rows(devicesList);
    check(!rows.empty(), QStringLiteral("the device list shows no row"));
    app.click(WindowState::rectOf(*rows.front()).center(), QStringLiteral("ctrl"));
    rescanSelection(app, {rows.front()->at("key").get<QString>()});
}

// Two Ctrl+clicks on two rows 150 ms apart, the second within the double-click time: both rows
// are selected.
void quickCtrlClicksSelectTwoRows(JourneyApp &app)
{
    atDevices(app);
    app.key(QStringLiteral("Escape"));
    const WindowState state = app.state();
    const auto rows = state.rows(devicesList);
    check(rows.size() >= 2, QStringLiteral("the device list shows fewer than two rows"));
    app.clickTwice(WindowState::rectOf(*rows[0]).center(), WindowState::rectOf(*rows[1]).center(),
                   QStringLiteral("ctrl"), 150ms);
    waitForSelection(app, 2);
    app.shoot(QStringLiteral("two_quick_ctrl_clicks"));
    app.key(QStringLiteral("Escape"));
}

// A device's row clicked: its panel comes in the drawer; Tab goes round the panel's controls, its
// close button among them, and Escape closes it.
void devicePanelKeepsTheKeyboard(JourneyApp &app)
{
    atDevices(app);
    const WindowState state = app.state();
    const auto rows = state.rows(devicesList);
    check(!rows.empty(), QStringLiteral("the device list shows no row"));
    app.click(WindowState::rectOf(*rows.front()).center());
    app.waitFor(
        QStringLiteral("the device's panel"),
        [](const WindowState &state) { return state.shows(QStringLiteral("device-info")); }, 10s);
    tabStaysInside(app, QStringLiteral("device-info"), 10, {QStringLiteral("close")});
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the device's panel closed by Escape"),
        [](const WindowState &state) { return !state.shows(QStringLiteral("device-info")); }, 10s);
}

// On the screen `goThere` brings, types into what has the keyboard after `chord`: it must be the
// text field of `what`, and once it holds the text (and `confirm`, when given, is pressed) what it
// filters must follow (`filtered` compares the screen before typing with now).
void typeAfter(JourneyApp &app, void (*goThere)(JourneyApp &), const QString &chord, const QString &text,
               const QString &confirm, const QString &what,
               const std::function<bool(const WindowState &before, const WindowState &now)> &filtered)
{
    goThere(app);
    app.key(chord);
    const WindowState before = app.waitFor(
        what + QStringLiteral(" with the keyboard in its field"),
        [](const WindowState &state) { return state.focusClass() == QLatin1String("QLineEdit"); }, 5s);
    app.type(text);
    app.waitFor(
        what + QStringLiteral(" holding \"") + text + QLatin1Char('"'),
        [&](const WindowState &state) {
            const Json &focus = state.json().at("focus");
            return focus.is_object() && WindowState::textOf(focus) == text;
        },
        5s);
    if (!confirm.isEmpty())
        app.key(confirm);
    app.waitFor(
        what + QStringLiteral(" filtered by \"") + text + QLatin1Char('"'),
        [&](const WindowState &state) { return filtered(before, state); }, 5s);
    app.shoot(QStringLiteral("typed_") + chord.section('+', 1));
    app.key(QStringLiteral("Escape"));
}

// The entries a command palette lists.
int commandsListed(const WindowState &state)
{
    const auto widgets = state.widgets();
    return int(std::count_if(widgets.begin(), widgets.end(), [](const Json *widget) {
        return widget->at("class").get<QString>() == QLatin1String("UiMenuListItem");
    }));
}

// The groups' command palette, over the groups selected by Ctrl+A.
void commandPalette(JourneyApp &app)
{
    typeAfter(app, selectAllGroups, QStringLiteral("ctrl+p"), QStringLiteral("groups"), {},
              QStringLiteral("the command palette"), [](const WindowState &before, const WindowState &now) {
                  return now.dialogOpen() && commandsListed(now) > 0 &&
                         commandsListed(now) < commandsListed(before);
              });
}

// The row of the device at `address` in the device list, or null when it is not in view.
const Json *deviceRow(const WindowState &state, const QString &address)
{
    for (const Json *row : state.rows(devicesList))
        if (row->at("key").get<QString>() == address)
            return row;
    return nullptr;
}

const Json &needRow(const WindowState &state, const QString &address)
{
    return need(deviceRow(state, address), QStringLiteral("the row of %1").arg(address));
}

QSet<QString> devicesAsked(const QString &what, qsizetype from = 0)
{
    return testing_support::devicesAsked(journey_fleet::trafficLog(), what, from);
}

qsizetype trafficLines()
{
    return testing_support::trafficLines(journey_fleet::trafficLog());
}

// Waits for the emulator to have been asked to reboot exactly `devices` since `from`.
void waitForReboots(JourneyApp &app, const QStringList &devices, qsizetype from)
{
    const QSet<QString> expected(devices.begin(), devices.end());
    app.waitFor(
        QStringLiteral("the emulator asked to reboot %1").arg(devices.join(QStringLiteral(", "))),
        [&](const WindowState &) { return devicesAsked(QStringLiteral("reboot"), from) == expected; }, 30s);
}

// Ctrl+P, then `text` typed into the command palette's field.
void typeInPalette(JourneyApp &app, const QString &text)
{
    app.key(QStringLiteral("ctrl+p"));
    app.waitFor(
        QStringLiteral("the command palette with the keyboard in its field"),
        [](const WindowState &state) {
            return state.dialogOpen() && state.focusClass() == QLatin1String("QLineEdit");
        },
        5s);
    app.type(text);
}

// Ctrl+P over three selected devices, "reb" typed and Enter: the confirmed reboot reaches each.
void paletteRebootsSelected(JourneyApp &app)
{
    atDevices(app);
    const QStringList chosen =
        journey_fleet::emulatedAddresses("antminer") + journey_fleet::emulatedAddresses("avalon").mid(0, 1);
    for (const QString &address : chosen)
        app.click(WindowState::rectOf(needRow(app.state(), address)).center(), QStringLiteral("ctrl"));
    waitForSelection(app, int(chosen.size()));
    const qsizetype from = trafficLines();
    typeInPalette(app, QStringLiteral("reb"));
    app.waitFor(
        QStringLiteral("the palette filtered by \"reb\""),
        [](const WindowState &state) {
            const Json &focus = state.json().at("focus");
            return focus.is_object() && WindowState::textOf(focus) == QLatin1String("reb") &&
                   state.shows(QStringLiteral("reboot"));
        },
        5s);
    app.key(QStringLiteral("Return"));
    clickWhenShown(app, QStringLiteral("confirm"), QStringLiteral("the confirmation of the reboot"));
    waitForReboots(app, chosen, from);
    app.shoot(QStringLiteral("palette_rebooted"));
}

// A row's menu, Reboot (among the power actions its first level lists), confirmed: the device
// alone is rebooted.
void rowMenuReboots(JourneyApp &app)
{
    atDevices(app);
    const QString address = journey_fleet::emulatedAddresses("kelvo").last();
    const qsizetype from = trafficLines();
    app.click(WindowState::partRect(needRow(app.state(), address), "menu").center());
    clickWhenShown(app, QStringLiteral("reboot"), QStringLiteral("the row menu"));
    clickWhenShown(app, QStringLiteral("confirm"), QStringLiteral("the confirmation of the reboot"));
    waitForReboots(app, {address}, from);
}

// Rows' menus opened and closed in turn, the same row's twice running: each click opens one.
void rowMenusOpenAgain(JourneyApp &app)
{
    atDevices(app);
    const QStringList rows = journey_fleet::emulatedAddresses("antminer");
    for (const QString &address : {rows[0], rows[0], rows[1], rows[0]}) {
        app.click(WindowState::partRect(needRow(app.state(), address), "menu").center());
        app.waitFor(
            QStringLiteral("the menu of %1").arg(address),
            [](const WindowState &state) { return state.popup(); }, 5s);
        closeMenu(app);
    }
}

// What the device at `address` answers to a plain GET of `path` on its web port; empty when it
// does not answer.
QByteArray httpGet(const QString &address, const QByteArray &path)
{
    QTcpSocket socket;
    socket.connectToHost(address, 80);
    if (!socket.waitForConnected(2000))
        return {};
    socket.write("GET " + path + " HTTP/1.0\r\nHost: " + address.toLatin1() + "\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(2000))
        reply += socket.readAll();
    return reply + socket.readAll();
}

// A stock Antminer chosen, "install" picked in the palette, the archives' folder typed into the
// folder picker, the name and version typed, Install pressed and confirmed: the device answers
// as a Kelvo device at that version.
// A folder holding one Kelvo install archive for an S19j Pro, "general" at v2.0.1.
struct ArchivesFolder {
    ArchivesFolder()
    {
        QFile archive(folder.filePath(QStringLiteral("general-s19jpro-aml-nand-v2.0.1-install.tar.gz")));
        check(archive.open(QIODevice::WriteOnly) && archive.write("image") == 5,
              QStringLiteral("an archive written"));
    }
    QString path() const { return folder.path(); }

    QTemporaryDir folder;
};

// The install dialog for the first stock Antminer of the emulated fleet, opened from the
// palette, with the archives' folder typed into its folder picker; the device's address.
QString installDialogOverFolder(JourneyApp &app, const ArchivesFolder &archives)
{
    atDevices(app);
    const QString address = journey_fleet::emulatedAddresses("antminer").first();
    app.click(WindowState::rectOf(needRow(app.state(), address)).center(), QStringLiteral("ctrl"));
    waitForSelection(app, 1);
    typeInPalette(app, QStringLiteral("install"));
    app.key(QStringLiteral("Return"));
    clickWhenShown(app, QStringLiteral("firmware-directory-select"), QStringLiteral("the install dialog"));
    app.waitFor(
        QStringLiteral("the folder picker with the keyboard in its name field"),
        [](const WindowState &state) { return state.focusName() == QLatin1String("fileNameEdit"); }, 10s);
    app.key(QStringLiteral("ctrl+a"));
    app.type(archives.path());
    const auto folderShown = [&](const WindowState &state) {
        return state.textsInside(QStringLiteral("firmware-directory")).contains(archives.path());
    };
    for (int tries = 0; tries < 3 && !folderShown(app.state()); ++tries) {
        app.key(QStringLiteral("Return")); // the first may only close the completer's list
        testing_support::spin(500ms);
    }
    app.waitFor(QStringLiteral("the picked folder in the install dialog"), folderShown, 10s);
    return address;
}

void installFirmwareFromPickedFolder(JourneyApp &app)
{
    const ArchivesFolder archives;
    const QString address = installDialogOverFolder(app, archives);
    const auto typeInto = [&](const char *input, const QString &text) {
        const WindowState state = app.state();
        app.click(WindowState::rectOf(need(state.field(QString::fromLatin1(input)),
                                           QStringLiteral("the %1 input").arg(QString::fromLatin1(input))))
                      .center());
        app.type(text);
    };
    typeInto("firmware-name", QStringLiteral("general"));
    typeInto("firmware-version", QStringLiteral("v2.0.1"));
    clickWhenShown(app, QStringLiteral("save"), QStringLiteral("the install button"));
    clickWhenShown(app, QStringLiteral("confirm"), QStringLiteral("the confirmation of the installation"));
    app.waitFor(
        QStringLiteral("%1 answering as a Kelvo device at 2.0.1").arg(address),
        [&](const WindowState &) {
            return httpGet(address, "/").contains("PelmoraOS") &&
                   httpGet(address, "/api/v1/info").contains("\"2.0.1\"");
        },
        60s);
    app.shoot(QStringLiteral("firmware_installed"));
}

// The lock tag of an Antminer the application could not unlock, the password typed into the
// unlock dialog, confirmed: the row shows the device unlocked.
void lockTagUnlocks(JourneyApp &app)
{
    atDevices(app);
    const QString address = journey_fleet::lockedAntminer();
    const auto lockOf = [&](const WindowState &state) {
        const Json *row = deviceRow(state, address);
        return row ? WindowState::partText(*row, "lock") : QString();
    };
    const WindowState locked =
        app.waitFor(QStringLiteral("the row of %1 locked").arg(address),
                    [&](const WindowState &state) { return lockOf(state) == QLatin1String("locked"); });
    app.click(WindowState::partRect(needRow(locked, address), "lock").center());
    const QString secret = QStringLiteral("secret");
    const QString antminers = QStringLiteral("bitmain");
    const WindowState dialog = app.waitFor(
        QStringLiteral("the unlock dialog with the Antminer password"),
        [&](const WindowState &state) { return state.dialogOpen() && state.widget(secret, antminers); }, 10s);
    app.click(WindowState::rectOf(*dialog.widget(secret, antminers)).center());
    app.key(QStringLiteral("ctrl+a"));
    app.type(QString::fromLatin1(journey_fleet::lockedAntminerPassword));
    app.click(middleOf(app.state(), QStringLiteral("save")));
    clickWhenShown(app, QStringLiteral("confirm"), QStringLiteral("the confirmation of the unlock"));
    app.waitFor(QStringLiteral("the row of %1 unlocked").arg(address), [&](const WindowState &state) {
        return !state.dialogOpen() && lockOf(state) == QLatin1String("unlocked");
    });
}

// The header's group cell lists the groups; another one's devices replace the list.
void groupCellChangesGroup(JourneyApp &app)
{
    atDevices(app);
    app.click(middleOf(app.state(), QStringLiteral("miners_list.header.group")));
    clickWhenShown(app, QStringLiteral("group-") + simulatedGroup, QStringLiteral("the group menu"));
    app.waitFor(QStringLiteral("the device list of %1").arg(simulatedGroup), [](const WindowState &state) {
        return !state.popup() &&
               state.textsInside(QStringLiteral("miners_list.header.group")).contains(simulatedGroup) &&
               !state.rows(devicesList).empty() &&
               state.rows(devicesList)
                   .front()
                   ->at("key")
                   .get<QString>()
                   .startsWith(QStringLiteral("198.18."));
    });
}

// Another group picked in the header, all its devices selected, the palette opened and left
// with Escape: the keyboard stays in the list throughout, and Enter leaves neither the list nor
// the selection.
void escapeFromPaletteKeepsTheList(JourneyApp &app)
{
    const auto keysInList = [](const WindowState &state, const QString &when) {
        check(state.focusClass() == QLatin1String("AppRowsListView"),
              QStringLiteral("%1 the keyboard is on \"%2\", not in the list").arg(when, state.focusName()));
    };
    groupCellChangesGroup(app);
    keysInList(app.state(), QStringLiteral("after the switch"));
    app.key(QStringLiteral("ctrl+a"));
    waitForSelection(app, journey_fleet::simulatedCount);
    typeInPalette(app, {});
    app.key(QStringLiteral("Escape"));
    keysInList(app.waitFor(QStringLiteral("the palette gone"),
                           [](const WindowState &state) { return !state.dialogOpen(); }),
               QStringLiteral("after the palette"));
    app.key(QStringLiteral("Return"));
    testing_support::spin(1s);
    check(app.state().shows(devicesScreen) && selectionReads(app.state(), journey_fleet::simulatedCount),
          QStringLiteral("Enter left the device list or its selection"));
}

void searchDevices(JourneyApp &app)
{
    const QString address = journey_fleet::emulatedAddresses()[2];
    // The search runs on Enter.
    typeAfter(app, atDevices, QStringLiteral("ctrl+f"), address, QStringLiteral("Return"),
              QStringLiteral("the search"), [&](const WindowState &, const WindowState &now) {
                  const auto rows = now.rows(devicesList);
                  return !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](const Json *row) {
                      return row->at("key").get<QString>().startsWith(address);
                  });
              });
}

void escapeInPopoverOfDialog(JourneyApp &app)
{
    backToGroups(app);
    WindowState state = app.state();
    app.click(cardPart(state, simulatedGroup, "checkbox"));
    waitForSelection(app, 1);
    state = app.state();
    app.click(cardPart(state, emulatedGroup, "menu"));
    const QString edit = QStringLiteral("network_groups.range_edit_menu");
    state = app.waitFor(
        QStringLiteral("the card menu"), [&](const WindowState &now) { return now.widget(edit); }, 5s);
    app.click(WindowState::rectOf(*state.widget(edit)).center());
    const QString networks = QStringLiteral("assumed-ranges");
    state = app.waitFor(QStringLiteral("the group editor with the button of this computer's networks"),
                        [&](const WindowState &now) { return now.dialogOpen() && now.widget(networks); });
    app.click(WindowState::rectOf(*state.widget(networks)).center());
    app.waitFor(
        QStringLiteral("the popover \"Networks of this computer\""),
        [](const WindowState &now) { return now.popupText(QStringLiteral("Networks of this computer")); },
        5s);
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the popover closed"), [](const WindowState &now) { return !now.popup(); }, 5s);
    // The dialog's own closing would take its 300 ms transition: watch past it.
    testing_support::spin(800ms);
    state = app.state();
    app.shoot(QStringLiteral("popover_escaped"));
    check(state.dialogOpen(), QStringLiteral("Escape in the popover closed the group editor too"));
    check(selectionReads(state, 1), QStringLiteral("the group is no longer selected"));
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the editor closed by a second Escape"),
        [](const WindowState &now) { return !now.dialogOpen(); }, 5s);
}

void backFromDevices(JourneyApp &app)
{
    backToGroups(app);
    openGroup(app, emulatedGroup, "open");
    app.click(middleOf(app.state(), backButton));
    app.waitFor(QStringLiteral("the groups screen with both cards"), [](const WindowState &state) {
        return state.shows(groupsScreen) && !state.shows(devicesScreen) && state.card(simulatedGroup) &&
               state.card(emulatedGroup);
    });
}

// The settings dialog's tabs, by the names of their buttons; each tab's page is named after it.
const char *const settingsTabs[] = {"settings_dialog.appearance.title", "settings_dialog.timeouts.title",
                                    "settings_dialog.unlock.title", "settings_dialog.logs.title"};
const QString sendTimeout = QStringLiteral("settings_dialog.timeouts.send_data");

QString settingsPage(const char *tab)
{
    return QStringLiteral("page:") + QLatin1String(tab);
}

// Waits for the settings dialog to show the page of `tab`, its opening transition over.
void waitForSettingsTab(JourneyApp &app, const char *tab)
{
    app.waitFor(
        QStringLiteral("the settings dialog on its tab %1").arg(QLatin1String(tab)),
        [&](const WindowState &state) { return state.dialogOpen() && state.shows(settingsPage(tab)); }, 10s);
    testing_support::spin(500ms);
}

// Opens the settings dialog with the header's gear, on its first tab.
void openSettings(JourneyApp &app)
{
    backToGroups(app);
    app.click(middleOf(app.state(), QStringLiteral("settings_dialog.title")));
    waitForSettingsTab(app, settingsTabs[0]);
}

// What the network send time-out's field reads.
QString sendTimeoutText(const WindowState &state)
{
    return WindowState::textOf(need(state.field(sendTimeout), sendTimeout));
}

// On the time-outs tab, replaces the send time-out by `text` as typed.
void retypeSendTimeout(JourneyApp &app, const QString &text)
{
    app.click(middleOf(app.state(), QLatin1String(settingsTabs[1])));
    waitForSettingsTab(app, settingsTabs[1]);
    retype(
        app, QStringLiteral("the send time-out"),
        [](const WindowState &state) { return state.field(sendTimeout); }, text);
}

// Leaves the settings dialog by a click on its button named `button`.
void leaveSettings(JourneyApp &app, const QString &button)
{
    app.click(middleOf(app.state(), button));
    app.waitFor(
        QStringLiteral("the settings dialog closed"),
        [](const WindowState &state) { return !state.dialogOpen(); }, 10s);
}

// The network send time-out in the settings file, or -1 when it holds none.
double storedSendTimeout(const JourneyApp &app)
{
    const Json stored = app.dataFile(QStringLiteral("settings.json"));
    if (!stored.is_object() || !stored.contains("timeouts") || !stored.at("timeouts").is_object())
        return -1;
    const Json &timeouts = stored.at("timeouts");
    return timeouts.contains("send") && timeouts.at("send").is_number() ? timeouts.at("send").get<double>()
                                                                        : -1;
}

void settingsSaved(JourneyApp &app)
{
    // Notifications lie over dialogs, at the height of the dialog's Save: they are let go first.
    app.waitFor(
        QStringLiteral("no notification shown"),
        [](const WindowState &state) {
            const auto widgets = state.widgets();
            return std::none_of(widgets.begin(), widgets.end(), [](const Json *widget) {
                return widget->value("class", std::string()) == "AppNotificationContainer";
            });
        },
        60s);
    openSettings(app);
    for (const char *tab : settingsTabs) {
        app.click(middleOf(app.state(), QLatin1String(tab)));
        waitForSettingsTab(app, tab);
        app.shoot(QStringLiteral("settings_") + QString::fromLatin1(tab).section('.', 1, 1));
    }
    const double before = storedSendTimeout(app);
    const double typed = before == 42 ? 43 : 42;
    retypeSendTimeout(app, QString::number(typed));
    leaveSettings(app, QStringLiteral("settings-save"));
    app.waitFor(
        QStringLiteral("a send time-out of %1 in the settings file").arg(typed),
        [&](const WindowState &) { return storedSendTimeout(app) == typed; }, 10s);
}

void settingsCancelled(JourneyApp &app)
{
    openSettings(app);
    const Json before = app.dataFile(QStringLiteral("settings.json"));
    retypeSendTimeout(app, QStringLiteral("77"));
    app.click(middleOf(app.state(), QLatin1String(settingsTabs[0])));
    waitForSettingsTab(app, settingsTabs[0]);
    leaveSettings(app, QStringLiteral("settings-cancel"));
    testing_support::spin(1s);
    check(app.dataFile(QStringLiteral("settings.json")) == before,
          QStringLiteral("Cancel changed the settings file"));
    // Opened again, the dialog starts from the settings in force.
    openSettings(app);
    app.click(middleOf(app.state(), QLatin1String(settingsTabs[1])));
    const WindowState reopened = app.waitFor(
        QStringLiteral("the time-outs tab"),
        [](const WindowState &state) { return state.shows(settingsPage(settingsTabs[1])); }, 10s);
    const QString shown = sendTimeoutText(reopened);
    check(shown != QLatin1String("77"), QStringLiteral("the cancelled send time-out is in force"));
    leaveSettings(app, QStringLiteral("settings-cancel"));
}

void logsGearOpensLogsTab(JourneyApp &app)
{
    backToGroups(app);
    const QString logs = QStringLiteral("app_screen.footer.logs");
    const QString gear = QStringLiteral("settings_dialog.logs.log_settings");
    app.click(middleOf(app.state(), logs));
    // The panel slides in: the gear is clicked once it has come to rest.
    const WindowState opened = waitForRest(app, QStringLiteral("the logs panel open with its gear at rest"),
                                           [&](const WindowState &state) { return placeOf(state, gear); });
    app.click(middleOf(opened, gear));
    waitForSettingsTab(app, settingsTabs[3]);
    app.shoot(QStringLiteral("settings_from_logs_panel"));
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the settings dialog closed by Escape"),
        [](const WindowState &state) { return !state.dialogOpen(); }, 10s);
    app.click(middleOf(app.state(), logs));
    app.waitFor(
        QStringLiteral("the logs panel closed"), [&](const WindowState &state) { return !state.shows(gear); },
        10s);
}

// The theme the window shows: its name and scale.
std::pair<QString, double> shownTheme(const WindowState &state)
{
    const Json &theme = state.json().at("theme");
    if (!theme.is_object())
        fail(QStringLiteral("the window shows no theme"));
    return {theme.at("name").get<QString>(), theme.at("scale").get<double>()};
}

// What the widget named `name` reads, and in which colour.
std::pair<QString, QString> shownText(const WindowState &state, const QString &name)
{
    const Json &widget = need(state.widget(name), name);
    QString text = WindowState::textOf(widget);
    if (text.isEmpty()) {
        const QStringList inside = state.textsInside(name);
        text = inside.isEmpty() ? QString() : inside.first();
    }
    return {text, widget.value("color", QString())};
}

// Picks `row` in the menu of the appearance tab's input `input` ("theme-input", …).
void chooseAppearance(JourneyApp &app, const QString &input, const QString &row)
{
    app.click(middleOf(app.state(), input));
    const WindowState open = app.waitFor(
        QStringLiteral("the menu of %1 offering %2").arg(input, row),
        [&](const WindowState &state) { return state.shows(row); }, 5s);
    app.click(middleOf(open, row));
    app.waitFor(
        QStringLiteral("the menu of %1 closed").arg(input),
        [&](const WindowState &state) { return !state.shows(row); }, 5s);
}

// Texts of the frame, the device list and the open dialog that a switch of language must reach.
const char *const switchedTexts[] = {"settings_dialog.title", "app_screen.footer.logs",
                                     "app_screen.header.operations", "settings-save",
                                     "settings_dialog.appearance.title"};

QStringList readTexts(const WindowState &state)
{
    QStringList texts;
    for (const char *name : switchedTexts)
        texts << shownText(state, QLatin1String(name)).first;
    return texts;
}

// With a group's device list open and its statistics arriving, the appearance tab switches the
// theme, the scale and the language of the whole window at once, and Cancel switches them back.
void liveAppearance(JourneyApp &app)
{
    backToGroups(app);
    openGroup(app, simulatedGroup, "open");
    app.click(middleOf(app.state(), QStringLiteral("settings_dialog.title")));
    waitForSettingsTab(app, settingsTabs[0]);
    const WindowState opening = app.state();
    const QStringList english = readTexts(opening);
    const auto [darkText, darkColour] = shownText(opening, QStringLiteral("app_screen.header.subtitle"));
    check(shownTheme(opening) == std::pair(QStringLiteral("dark"), 1.0),
          QStringLiteral("dark at 100 % first"));
    app.shoot(QStringLiteral("appearance_0_dark_en"));

    chooseAppearance(app, QStringLiteral("theme-input"), QStringLiteral("light"));
    app.waitFor(
        QStringLiteral("the light theme on the whole window"),
        [&](const WindowState &state) {
            return shownTheme(state).first == QLatin1String("light") &&
                   shownText(state, QStringLiteral("app_screen.header.subtitle")).second != darkColour;
        },
        5s);
    app.shoot(QStringLiteral("appearance_1_light"));

    chooseAppearance(app, QStringLiteral("scale-input"), QStringLiteral("110%"));
    app.waitFor(
        QStringLiteral("the window at 110 %"),
        [](const WindowState &state) { return shownTheme(state).second == 1.1; }, 5s);
    app.shoot(QStringLiteral("appearance_2_scale_110"));

    QStringList previous = english;
    for (const char *language : {"ru", "zh"}) {
        chooseAppearance(app, QStringLiteral("locale-input"), QLatin1String(language));
        const WindowState switched = app.waitFor(
            QStringLiteral("every watched text in %1").arg(QLatin1String(language)),
            [&](const WindowState &state) {
                const QStringList now = readTexts(state);
                for (qsizetype i = 0; i < now.size(); ++i)
                    if (now[i] == previous[i] || now[i].isEmpty())
                        return false;
                return true;
            },
            5s);
        check(!switched.rows(devicesList).empty(),
              QStringLiteral("the device rows are gone after the switch"));
        check(switched.dialogOpen(), QStringLiteral("the dialog closed on a switch"));
        previous = readTexts(switched);
        app.shoot(QStringLiteral("appearance_3_") + QLatin1String(language));
    }

    leaveSettings(app, QStringLiteral("settings-cancel"));
    const WindowState back = app.waitFor(
        QStringLiteral("dark and English again after Cancel"),
        [&](const WindowState &state) {
            return shownTheme(state).first == QLatin1String("dark") &&
                   shownText(state, QStringLiteral("settings_dialog.title")).first == english.first();
        },
        5s);
    check(shownText(back, QStringLiteral("app_screen.header.subtitle")).second == darkColour,
          QStringLiteral("the header kept a colour of the light theme"));
    check(!back.rows(devicesList).empty(), QStringLiteral("the device rows are gone after Cancel"));
    app.shoot(QStringLiteral("appearance_4_cancelled"));
}

// The application reset from the appearance tab, confirmed: the window starts again without
// groups and with the default settings, and the data files say so.
void applicationReset(JourneyApp &app)
{
    openSettings(app);
    check(!app.dataFile(QStringLiteral("farms.json")).empty(), QStringLiteral("no groups stored to reset"));
    // The reset sections lie below the tab's fold.
    app.wheelDown(middleOf(app.state(), settingsPage(settingsTabs[0])), 10);
    app.click(middleOf(app.state(), QStringLiteral("reset-application")));
    const QString confirm = QStringLiteral("confirm");
    const WindowState asked = app.waitFor(
        QStringLiteral("the reset's confirmation"),
        [&](const WindowState &state) { return state.shows(confirm); }, 10s);
    // Once the confirmation has come to rest.
    testing_support::spin(500ms);
    app.click(middleOf(app.state(), confirm));
    app.waitFor(
        QStringLiteral("the groups screen again, without groups"),
        [](const WindowState &state) {
            const auto widgets = state.widgets();
            const bool splash = std::any_of(widgets.begin(), widgets.end(), [](const Json *widget) {
                return widget->value("class", std::string()) == "AppSplashScreen";
            });
            return !splash && !state.dialogOpen() && state.shows(groupsScreen) &&
                   state.shows(QStringLiteral("network_groups.empty_subtitle"));
        },
        30s);
    const Json farms = app.dataFile(QStringLiteral("farms.json"));
    check(farms.is_object() && (farms.empty() || farms.value("farms", Json::array()).empty()),
          QStringLiteral("the groups file still holds groups"));
    check(storedSendTimeout(app) == AppSettings::defaults().timeouts.send.value_or(-1),
          QStringLiteral("the settings file does not hold the defaults"));
    app.shoot(QStringLiteral("application_reset"));
}

// The list menus. Each leaves the list as it found it: plain view, no filter, ordering or grouping.
const QString viewButton = QStringLiteral("miners_list.header.view");
const QString clearModifiers = QStringLiteral("miners_list.header.clear_filters");

// The first visible widget of the class whose named ancestors include `inside`.
const Json *widgetOfClass(const WindowState &state, const char *className, const QString &inside)
{
    for (const Json *widget : state.widgets())
        if (widget->value("class", std::string()) == className &&
            widget->at("path").get<QString>().split(QLatin1Char('/')).contains(inside))
            return widget;
    return nullptr;
}

// Watches the open menu for `time` while the list's results keep arriving: it stays open.
void menuHeld(JourneyApp &app, const QString &what, std::chrono::milliseconds time = 1500ms)
{
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < time) {
        check(app.state().popup() != nullptr, what + QStringLiteral(" closed while results arrived"));
        testing_support::spin(150ms);
    }
}

// The addresses of the rows in view, top to bottom.
QStringList rowKeys(const WindowState &state)
{
    QStringList keys;
    for (const Json *row : state.rows(devicesList))
        keys.append(row->at("key").get<QString>());
    return keys;
}

bool inAddressOrder(const QStringList &keys)
{
    for (qsizetype i = 1; i < keys.size(); ++i)
        if (DeviceIpAddress::fromAddress(keys[i - 1]).ipCode() >
            DeviceIpAddress::fromAddress(keys[i]).ipCode())
            return false;
    return true;
}

// Clears the list's modifiers with the modifiers bar's button, once it shows.
void clearListModifiers(JourneyApp &app)
{
    if (app.state().popup())
        closeMenu(app);
    // Home in the list brings back the top, where the modifiers bar stands unfolded.
    app.click(besideRows(app.state(), devicesList));
    app.key(QStringLiteral("Home"));
    const WindowState atTop =
        waitForRest(app, QStringLiteral("the button that clears the modifiers at rest"),
                    [](const WindowState &state) { return placeOf(state, clearModifiers); });
    app.click(middleOf(atTop, clearModifiers));
    app.waitFor(QStringLiteral("the list without modifiers"), [](const WindowState &state) {
        return !state.shows(QStringLiteral("modifiers.filter")) &&
               !state.shows(QStringLiteral("modifiers.grouping")) && inAddressOrder(rowKeys(state));
    });
}

// The first value row of the open model filter editor, or null.
const Json *modelValueRow(const WindowState &state)
{
    const QString editor = QStringLiteral("miners_list.filter_editor.model");
    for (const Json *widget : state.widgets())
        if (widget->value("class", std::string()) == "UiMenuListItem" &&
            widget->at("path").get<QString>().split(QLatin1Char('/')).contains(editor) &&
            !widget->at("name").get<QString>().startsWith(QStringLiteral("miners_list.")))
            return widget;
    return nullptr;
}

// Filter, Model, one model ticked: the list narrows and its chip shows while the menu stays open.
// The chip's editor then unticks it: the whole list is back and the chip gone.
// The device list narrowed to the first model its filter menu's model editor offers, with the
// menu left open; the model.
QString filterByAModel(JourneyApp &app, qsizetype shown)
{
    app.click(middleOf(app.state(), QStringLiteral("miners_list.header.filter")));
    clickWhenShown(app, QStringLiteral("model"), QStringLiteral("the filter menu's model row"));
    const WindowState editing = app.waitFor(
        QStringLiteral("the model editor with the models"),
        [](const WindowState &state) { return modelValueRow(state); }, 10s);
    const QString model = modelValueRow(editing)->at("name").get<QString>();
    app.click(WindowState::rectOf(*modelValueRow(editing)).center());
    app.waitFor(
        QStringLiteral("the list narrowed to %1 with its chip, the menu open").arg(model),
        [&](const WindowState &state) {
            return state.popup() && state.shows(QStringLiteral("modifiers.filter")) &&
                   state.rows(devicesList).size() < std::size_t(shown);
        },
        10s);
    return model;
}

void filterByModelAndChip(JourneyApp &app)
{
    atDevices(app);
    const qsizetype shown = app.state().rows(devicesList).size();
    const QString model = filterByAModel(app, shown);
    menuHeld(app, QStringLiteral("the model editor"));
    app.shoot(QStringLiteral("filter_model_ticked"));
    closeMenu(app);
    app.click(middleOf(app.state(), QStringLiteral("modifiers.filter")));
    clickWhenShown(app, model, QStringLiteral("the chip's editor with %1").arg(model));
    // The chip's editor stays open while its filter changes; the bar is made again, without the
    // chip, once the editor has closed.
    menuHeld(app, QStringLiteral("the chip's editor"));
    closeMenu(app);
    app.waitFor(
        QStringLiteral("the whole list back and the chip gone"),
        [&](const WindowState &state) {
            return !state.shows(QStringLiteral("modifiers.filter")) &&
                   state.rows(devicesList).size() == std::size_t(shown);
        },
        10s);
    app.waitFor(
        QStringLiteral("the chip gone"),
        [&](const WindowState &state) { return !state.shows(QStringLiteral("modifiers.filter")); }, 10s);
}

// --- The keyboard through dialogs and menus -----------------------------------------------------

// Whether the keyboard is with a control that shows (not one clipped away in a folded section).
bool focusSeen(const WindowState &state)
{
    const Json &focus = state.json().at("focus");
    return focus.is_object() && focus.value("seen", false);
}

// How many devices the selection bar says are selected; 0 when it says none.
int selectedCount(const WindowState &state)
{
    static const QRegularExpression count(QStringLiteral("^(\\d+) selected$"));
    for (const QString &text : state.textsInside(selectionBar))
        if (const auto match = count.match(text); match.hasMatch())
            return match.captured(1).toInt();
    return 0;
}

// After a dialog closed on the device list: the screen has the keyboard at once, so Ctrl+A
// selects every device shown and Escape lets them go, with no click first.
void devicesKeepTheKeyboard(JourneyApp &app, const QString &after)
{
    app.waitFor(
        QStringLiteral("the dialog closed after %1").arg(after),
        [](const WindowState &state) { return !state.dialogOpen() && !state.popup(); }, 15s);
    const int shown = int(app.state().rows(devicesList).size());
    app.key(QStringLiteral("ctrl+a"));
    app.waitFor(
        QStringLiteral("Ctrl+A selecting the devices right after %1").arg(after),
        [&](const WindowState &state) { return selectedCount(state) >= shown; }, 5s);
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("Escape letting the devices go right after %1").arg(after),
        [](const WindowState &state) { return selectedCount(state) == 0; }, 5s);
}

// Every device chosen, so that no family's section of the unlock dialog opens unfolded; Tab
// goes round the dialog and never onto a field of a folded section.
void unlockTabSkipsFoldedSections(JourneyApp &app)
{
    atDevices(app);
    app.key(QStringLiteral("ctrl+a"));
    waitForSelection(app, journey_fleet::emulatedCount());
    app.key(QStringLiteral("ctrl+u"));
    app.waitFor(
        QStringLiteral("the unlock dialog"),
        [](const WindowState &state) {
            const auto widgets = state.widgets();
            return state.dialogOpen() && std::any_of(widgets.begin(), widgets.end(), [](const Json *widget) {
                       return WindowState::textOf(*widget) == QLatin1String("Only locked devices");
                   });
        },
        10s);
    testing_support::spin(500ms); // its coming in
    for (int press = 1; press <= 30; ++press) {
        app.key(QStringLiteral("Tab"));
        testing_support::spin(100ms);
        const WindowState state = app.state();
        check(focusSeen(state), QStringLiteral("Tab %1 put the keyboard on \"%2\" (%3), which does not show")
                                    .arg(press)
                                    .arg(state.focusName(), state.focusClass()));
    }
    app.shoot(QStringLiteral("unlock_tabbed"));
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the unlock dialog closed"),
        [](const WindowState &state) { return !state.dialogOpen(); }, 5s);
    app.key(QStringLiteral("Escape"));
}

// The device list exported as CSV through the file dialog: the file is written, and the list
// takes the keys at once.
void keysAfterTheCsvExport(JourneyApp &app)
{
    atDevices(app);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("devices.csv"));
    app.click(middleOf(app.state(), QStringLiteral("network_groups.range_export")));
    clickWhenShown(app, QStringLiteral("export-devices"), QStringLiteral("the export dialog"));
    app.waitFor(
        QStringLiteral("the file dialog with the keyboard in its name field"),
        [](const WindowState &state) { return state.focusName() == QLatin1String("fileNameEdit"); }, 10s);
    app.key(QStringLiteral("ctrl+a"));
    app.type(path);
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("%1 written").arg(path),
        [&](const WindowState &) { return QFileInfo(path).size() > 0; }, 10s);
    devicesKeepTheKeyboard(app, QStringLiteral("the CSV export"));
}

// A filter saved as a preset by keyboard alone (its name typed, Tab to the save button, Enter):
// the list takes the keys at once.
void keysAfterSavingAPresetByKeyboard(JourneyApp &app)
{
    atDevices(app);
    filterByAModel(app, qsizetype(app.state().rows(devicesList).size()));
    closeMenu(app);
    clickWhenShown(app, QStringLiteral("miners_list.header.save_filter"), QStringLiteral("the save button"));
    const WindowState opened = app.waitFor(
        QStringLiteral("the preset dialog"),
        [](const WindowState &state) { return state.shows(QStringLiteral("preset-name")); }, 10s);
    app.click(WindowState::rectOf(
                  need(opened.field(QStringLiteral("preset-name")), QStringLiteral("the name field")))
                  .center());
    app.type(QStringLiteral("One model"));
    for (int press = 0; press < 6 && app.state().focusName() != QLatin1String("save"); ++press) {
        app.key(QStringLiteral("Tab"));
        testing_support::spin(150ms);
    }
    check(app.state().focusName() == QLatin1String("save"), QStringLiteral("Tab reaches the save button"));
    app.key(QStringLiteral("Return"));
    devicesKeepTheKeyboard(app, QStringLiteral("the preset saved by keyboard"));
}

// The install dialog's name and version suggestions chosen by keyboard: Down highlights, Enter
// writes the suggestion and leaves the keyboard in the field.
void firmwareSuggestionByKeyboard(JourneyApp &app)
{
    const ArchivesFolder archives;
    installDialogOverFolder(app, archives);
    for (const auto &[input, typed, suggested] :
         {std::tuple{"firmware-name", "gen", "general"}, std::tuple{"firmware-version", "2.0", "2.0.1"}}) {
        const QString name = QString::fromLatin1(input);
        const WindowState state = app.state();
        app.click(
            WindowState::rectOf(need(state.field(name), QStringLiteral("the %1 input").arg(name))).center());
        app.type(QString::fromLatin1(typed));
        app.waitFor(
            QStringLiteral("the suggestions of %1").arg(name),
            [](const WindowState &now) {
                const auto widgets = now.widgets();
                return std::any_of(widgets.begin(), widgets.end(), [](const Json *widget) {
                    return widget->at("class").get<QString>() == QLatin1String("UiAutocompleteMenu");
                });
            },
            10s);
        app.key(QStringLiteral("Down"));
        app.key(QStringLiteral("Return"));
        app.waitFor(
            QStringLiteral("\"%1\" picked into %2, the keyboard still there")
                .arg(QLatin1String(suggested), name),
            [&](const WindowState &now) {
                const Json *field = now.field(name);
                return field && WindowState::textOf(*field) == QLatin1String(suggested) &&
                       field->value("focus", false);
            },
            5s);
    }
    app.shoot(QStringLiteral("firmware_suggestions_picked"));
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the install dialog closed"),
        [](const WindowState &state) { return !state.dialogOpen(); }, 5s);
}

// The groups' palette by its footer's keys: Down three times from the first command is the
// merge, which Enter opens in the group editor.
void groupsPaletteByArrows(JourneyApp &app)
{
    selectAllGroups(app);
    app.key(QStringLiteral("ctrl+p"));
    app.waitFor(
        QStringLiteral("the palette with the keyboard in its field"),
        [](const WindowState &state) {
            return state.dialogOpen() && state.focusClass() == QLatin1String("QLineEdit");
        },
        5s);
    for (int press = 0; press < 3; ++press)
        app.key(QStringLiteral("Down"));
    testing_support::spin(200ms);
    check(app.state().focusClass() == QLatin1String("QLineEdit"),
          QStringLiteral("the arrows took the keyboard out of the palette's field"));
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the merge of the two groups in the group editor"),
        [](const WindowState &state) {
            return state.dialogOpen() && state.shows(QStringLiteral("group-name"));
        },
        10s);
    app.shoot(QStringLiteral("palette_merge_by_keys"));
    backToGroups(app);
}

// Whether "farms.json" stores the group of this name with its automatic scan on.
std::optional<bool> storedAutoscan(const JourneyApp &app, const QString &group)
{
    const Json stored = app.dataFile(QStringLiteral("farms.json"));
    if (stored.is_object() && stored.value("farms", Json()).is_array())
        for (const Json &farm : stored.at("farms"))
            if (farm.value("name", Json()).get<QString>() == group)
                return farm.value("autoscanEnabled", false);
    return std::nullopt;
}

// The card menu's "Scan automatically" switch flipped twice: the menu stays open under the
// pointer, and the group's stored switch follows each flip.
void cardMenuSwitchKeepsTheMenuOpen(JourneyApp &app)
{
    backToGroups(app);
    const std::optional<bool> before = storedAutoscan(app, emulatedGroup);
    check(before.has_value(), QStringLiteral("the emulated group is not in farms.json"));
    app.click(cardPart(app.state(), emulatedGroup, "menu"));
    const QString toggle = QStringLiteral("network_groups.enabled_for_scan.switch");
    for (const bool expected : {!*before, *before}) {
        const WindowState open = app.waitFor(
            QStringLiteral("the card menu with its switch"),
            [&](const WindowState &state) { return state.shows(toggle); }, 5s);
        const QRect menu = WindowState::rectOf(need(open.popup(), QStringLiteral("the card menu")));
        app.click(middleOf(open, toggle));
        app.waitFor(
            QStringLiteral("the group's stored switch %1").arg(expected ? "on" : "off"),
            [&](const WindowState &) { return storedAutoscan(app, emulatedGroup) == expected; }, 25s);
        const WindowState now = app.state();
        check(now.popup() && WindowState::rectOf(*now.popup()) == menu,
              QStringLiteral("the switch closed the card menu"));
    }
    app.shoot(QStringLiteral("card_menu_switched"));
    closeMenu(app);
}

// The boxes of a range row, left to right.
std::vector<const Json *> rangeBoxes(const WindowState &state, const QString &row)
{
    std::vector<const Json *> boxes;
    for (const Json *widget : state.widgets())
        if (widget->at("class").get<QString>() == QLatin1String("QLineEdit") &&
            widget->at("path").get<QString>().split(QLatin1Char('/')).contains(row))
            boxes.push_back(widget);
    std::sort(boxes.begin(), boxes.end(), [](const Json *a, const Json *b) {
        return WindowState::rectOf(*a).left() < WindowState::rectOf(*b).left();
    });
    return boxes;
}

QStringList rangeTexts(const WindowState &state, const QString &row)
{
    QStringList texts;
    for (const Json *box : rangeBoxes(state, row))
        texts << WindowState::textOf(*box);
    return texts;
}

// A new group's first range typed after one Tab from the description, "127.142.1.1-" then "-90":
// each separator submits its box, so 90 ends the range in the last box.
void rangeTypedWithSeparators(JourneyApp &app)
{
    backToGroups(app);
    app.click(middleOf(app.state(), QStringLiteral("network_groups.new")));
    const QString description = QStringLiteral("group-description");
    const WindowState editor = app.waitFor(
        QStringLiteral("the group editor"),
        [&](const WindowState &state) { return state.dialogOpen() && state.field(description); }, 10s);
    app.click(WindowState::rectOf(*editor.field(description)).center());
    app.key(QStringLiteral("Tab"));
    const QString row = QStringLiteral("range-row1");
    app.waitFor(
        QStringLiteral("one Tab from the description in the first address box"),
        [&](const WindowState &state) {
            const auto boxes = rangeBoxes(state, row);
            return !boxes.empty() && boxes.front()->value("focus", false);
        },
        5s);
    app.type(QStringLiteral("127.142.1.1-"));
    app.key(QStringLiteral("minus")); // xdotool would read a leading "-" as an option
    app.type(QStringLiteral("90"));
    const QStringList expected{"127", "142", "1", "1", "", "90"};
    app.waitFor(
        QStringLiteral("the boxes reading %1").arg(expected.join(QLatin1Char('|'))),
        [&](const WindowState &state) { return rangeTexts(state, row) == expected; }, 5s);
    app.shoot(QStringLiteral("range_typed_with_separators"));
    backToGroups(app);
}

// View, Sort: descending stays open; Hash rate from its group's page closes the menu and
// reorders the list.
void sortByHashrateDescending(JourneyApp &app)
{
    atDevices(app);
    app.click(middleOf(app.state(), viewButton));
    clickWhenShown(app, QStringLiteral("miners_list.header.sort"),
                   QStringLiteral("the view menu's sort row"));
    clickWhenShown(app, QStringLiteral("desc"), QStringLiteral("the sort page"));
    menuHeld(app, QStringLiteral("the sort page after descending"));
    // The groups stand below the fields, out of the menu's view at this window's height.
    const QString group = QStringLiteral("enum.miner_field_group_enum.hashrate");
    const auto menuRect = [](const WindowState &state) {
        return state.popup() ? WindowState::rectOf(*state.popup()) : QRect();
    };
    app.wheelDown(menuRect(app.state()).center(), 10);
    const WindowState scrolled = app.waitFor(
        QStringLiteral("the sort page's hash rate group scrolled into view"),
        [&](const WindowState &state) { return menuRect(state).contains(placeOf(state, group)); }, 5s);
    app.click(middleOf(scrolled, group));
    clickWhenShown(app, QStringLiteral("hashrate"), QStringLiteral("the hash rate fields"));
    app.waitFor(QStringLiteral("the menu closed and the list out of address order"),
                [](const WindowState &state) { return !state.popup() && !inAddressOrder(rowKeys(state)); });
    app.shoot(QStringLiteral("sorted_by_hashrate_desc"));
    clearListModifiers(app);
}

// The group headers in view, as the window probe places them.
std::vector<std::pair<int, QRect>> groupHeaders(const WindowState &state)
{
    std::vector<std::pair<int, QRect>> headers;
    for (const Json &list : state.json().at("lists"))
        if (list.at("name").get<QString>() == devicesList)
            for (const Json &group : list.value("groups", Json::array()))
                headers.emplace_back(group.at("group").get<int>(), WindowState::rectOf(group));
    return headers;
}

// The rows of the open group jump menu, a group's once.
std::vector<const Json *> jumpRows(const WindowState &state)
{
    std::vector<const Json *> rows;
    QSet<QString> names;
    for (const Json *widget : state.widgets()) {
        const QString name = widget->at("name").get<QString>();
        if (widget->value("class", std::string()) == "UiMenuListItem" &&
            name.startsWith(QStringLiteral("group.")) && !names.contains(name)) {
            names.insert(name);
            rows.push_back(widget);
        }
    }
    return rows;
}

// Waits for the menu to close and the list to show its groups by model, then opens the first
// group header's jump menu by its button.
WindowState openJumpMenuOnceGroupedByModel(JourneyApp &app)
{
    const WindowState grouped = app.waitFor(
        QStringLiteral("the menu closed and the list grouped by model"),
        [](const WindowState &state) {
            return !state.popup() && state.shows(QStringLiteral("modifiers.grouping")) &&
                   groupHeaders(state).size() >= 2;
        },
        10s);
    // The header's menu button stands 5.5 u2 from its right end (u2 = 5 px at this scale).
    const QRect first = groupHeaders(grouped).front().second;
    app.click(QPoint(first.right() - 27, first.center().y()));
    return app.waitFor(
        QStringLiteral("the group jump menu"),
        [](const WindowState &state) { return jumpRows(state).size() >= 2; }, 5s);
}

// View, Grouping, Model: groups in the models' order; the last one's row in a header's jump menu
// closes the menu and brings that group into view.
void groupByModelAndJump(JourneyApp &app)
{
    atDevices(app);
    app.click(middleOf(app.state(), viewButton));
    clickWhenShown(app, QStringLiteral("miners_list.header.grouping"),
                   QStringLiteral("the view menu's grouping row"));
    clickWhenShown(app, QStringLiteral("model"), QStringLiteral("the grouping page"));
    const WindowState jumping = openJumpMenuOnceGroupedByModel(app);
    QStringList titles;
    for (const Json *row : jumpRows(jumping))
        titles.append(row->at("name").get<QString>().mid(6));
    app.shoot(QStringLiteral("group_jump_menu"));
    // Groups follow the model texts as the devices report them, tags included ("Antminer S19 XP#Luxor"
    // before "Antminer S19#Braiins": a blank is below "#"), by UTF-16 code units.
    const auto reported = [](const QString &title) {
        const qsizetype tags =
            title.endsWith(QLatin1Char(')')) ? title.lastIndexOf(QStringLiteral(" (")) : -1;
        if (tags < 0)
            return title;
        return title.left(tags) + QLatin1Char('#') +
               title.mid(tags + 2).chopped(1).replace(QStringLiteral(", "), QStringLiteral("#"));
    };
    for (qsizetype i = 1; i < titles.size(); ++i)
        check(QString::compare(reported(titles[i - 1]), reported(titles[i])) < 0,
              QStringLiteral("the groups by model are not in order: %1")
                  .arg(titles.join(QStringLiteral(" | "))));
    const int last = int(titles.size()) - 1;
    app.click(WindowState::rectOf(*jumpRows(jumping).back()).center());
    app.waitFor(QStringLiteral("the menu closed and the group %1 in view at the top").arg(titles.back()),
                [&](const WindowState &state) {
                    const auto headers = groupHeaders(state);
                    return !state.popup() && !headers.empty() && headers.front().first != 0 &&
                           std::ranges::any_of(headers,
                                               [&](const auto &header) { return header.first == last; });
                });
    app.shoot(QStringLiteral("group_jumped"));
    clearListModifiers(app);
}

// The view type and cell size in the dialog state file.
QString storedView(const JourneyApp &app, const char *key)
{
    const Json stored = app.dataFile(QStringLiteral("defaults.json"));
    return stored.is_object() && stored.contains(key) && stored.at(key).is_string()
               ? stored.at(key).get<QString>()
               : QString();
}

// View, Compact, then Overview and its cell size: each stored, the menu open throughout.
void viewTypesAndCellSize(JourneyApp &app)
{
    atDevices(app);
    app.click(middleOf(app.state(), viewButton));
    const auto pick = [&](const QString &row) {
        clickWhenShown(app, row, QStringLiteral("the row %1").arg(row));
        menuHeld(app, QStringLiteral("the view menu after %1").arg(row), 600ms);
    };
    pick(QStringLiteral("compact"));
    check(!app.state().shows(QStringLiteral("miners_list.header.cell_size")),
          QStringLiteral("the compact view offers a cell size"));
    pick(QStringLiteral("overview"));
    // The overview swaps the columns for the cell size.
    check(!app.state().shows(QStringLiteral("miners_list.header.columns")),
          QStringLiteral("the overview offers columns"));
    pick(QStringLiteral("miners_list.header.cell_size"));
    pick(QStringLiteral("large"));
    app.shoot(QStringLiteral("view_overview_large"));
    // The dialog state file is written once its changes have rested (15 s).
    app.waitFor(
        QStringLiteral("the overview in large cells in the dialog state file"),
        [&](const WindowState &) {
            return storedView(app, "viewType") == QLatin1String("overview") &&
                   storedView(app, "overviewSize") == QLatin1String("large");
        },
        25s);
    pick(QStringLiteral("medium"));
    closeMenu(app);
    app.click(middleOf(app.state(), viewButton));
    pick(QStringLiteral("normal"));
    closeMenu(app);
}

// The body columns of the list in the dialog state file, in order.
QStringList storedColumns(const JourneyApp &app)
{
    QStringList columns;
    const Json stored = app.dataFile(QStringLiteral("defaults.json"));
    if (!stored.is_object() || !stored.contains("columnsConfiguration") ||
        !stored.at("columnsConfiguration").is_object())
        return columns;
    for (const Json &item : stored.at("columnsConfiguration").at("viewConfiguration").at("model"))
        columns.append(item.at("column").get<QString>());
    return columns;
}

// View, Columns: the fan speed dragged by its handle above the serial lands just before it;
// Reset puts it back and keeps the menu open.
void columnDragged(JourneyApp &app)
{
    atDevices(app);
    app.click(middleOf(app.state(), viewButton));
    clickWhenShown(app, QStringLiteral("miners_list.header.columns"),
                   QStringLiteral("the view menu's columns row"));
    const QString fans = QStringLiteral("column.fanSpeed");
    const QString serial = QStringLiteral("column.serial");
    const WindowState columns = app.waitFor(
        QStringLiteral("the columns page"),
        [&](const WindowState &state) { return widgetOfClass(state, "UiIcon", fans) && state.shows(serial); },
        5s);
    const QPoint handle = WindowState::rectOf(*widgetOfClass(columns, "UiIcon", fans)).center();
    const QRect target = WindowState::rectOf(*columns.widget(serial));
    app.drag(handle, QPoint(handle.x(), target.top() + target.height() / 4));
    const auto before = [](const QStringList &order, const char *a, const char *b) {
        return order.indexOf(QLatin1String(a)) >= 0 &&
               order.indexOf(QLatin1String(a)) < order.indexOf(QLatin1String(b));
    };
    const auto above = [&](const WindowState &state, const QString &upper, const QString &lower) {
        return state.shows(upper) && state.shows(lower) &&
               WindowState::rectOf(*state.widget(upper)).top() <
                   WindowState::rectOf(*state.widget(lower)).top();
    };
    app.waitFor(
        QStringLiteral("the fan speed above the serial, the menu open"),
        [&](const WindowState &state) { return state.popup() && above(state, fans, serial); }, 5s);
    app.shoot(QStringLiteral("column_dragged"));
    // The dialog state file is written once its changes have rested (15 s).
    app.waitFor(
        QStringLiteral("the fan speed stored just before the serial"),
        [&](const WindowState &) {
            const QStringList order = storedColumns(app);
            return before(order, "fanSpeed", "serial") &&
                   order.indexOf(QStringLiteral("fanSpeed")) + 1 == order.indexOf(QStringLiteral("serial"));
        },
        25s);
    clickWhenShown(app, QStringLiteral("miners_list.header.columns_reset"), QStringLiteral("the reset row"));
    app.waitFor(
        QStringLiteral("the columns reset, the menu open"),
        [&](const WindowState &state) { return state.popup() && above(state, serial, fans); }, 5s);
    closeMenu(app);
}

// The place of the application's main window on the screen.
QRect mainWindow(const WindowState &state)
{
    for (const Json &window : state.json().at("windows"))
        if (window.at("kind").get<QString>() == QLatin1String("window"))
            return WindowState::rectOf(window);
    fail(QStringLiteral("the main window is not on the screen"));
}

// How many value cells (columns) the first device row in view shows; -1 when none is in view.
int columnsShown(const WindowState &state)
{
    const auto rows = state.rows(devicesList);
    if (rows.empty())
        return -1;
    int cells = 0;
    for (const auto &[name, part] : rows.front()->at("parts").items())
        cells += QString::fromStdString(name).startsWith(QLatin1String("cell."));
    return cells;
}

// The bottom toolbar's columns button: the menu opens above it as tall as its rows, or as the
// room above the button when they do not fit; the wheel brings a hidden column's row near the
// bottom into view, and a click on it shows the column in the list and another hides it again,
// the menu open throughout; Escape closes it.
void columnsFromControlPanel(JourneyApp &app)
{
    atDevices(app);
    const QRect button = placeOf(app.state(), QStringLiteral("miners_list.view_control.customization"));
    app.click(button.center());
    const QString menuName = QStringLiteral("miners_list.columns_menu");
    const QString lastRow = QStringLiteral("column.minerStatus");
    const WindowState opened = waitForRest(
        app, QStringLiteral("the columns menu opened and at rest"), [&](const WindowState &state) {
            return state.popup() && state.shows(lastRow) ? placeOf(state, menuName) : QRect();
        });
    const QRect menu = placeOf(opened, menuName);
    // Unscrolled, the last row lies where the menu must reach to show every row. Above the
    // button go the window's margin, the arrow and the menu's frame.
    const int needed = placeOf(opened, lastRow).bottom() - menu.top();
    const int room = button.top() - mainWindow(opened).top() - 40;
    check(menu.bottom() <= button.top() && menu.height() >= std::min(needed, room),
          QStringLiteral("the columns menu stands above its button %1 px high; its rows need %2 px and the "
                         "window has %3 px above the button")
              .arg(menu.height())
              .arg(needed)
              .arg(room));
    const auto rowsFrame = [&](const WindowState &state) {
        return WindowState::rectOf(need(widgetOfClass(state, "QScrollArea", menuName), "the menu's rows"));
    };
    const QString psu = QStringLiteral("column.psuModel");
    const int columns = columnsShown(opened);
    app.wheelDown(rowsFrame(opened).center(), 10);
    const WindowState scrolled = app.waitFor(
        QStringLiteral("the PSU model row scrolled into the menu's view"),
        [&](const WindowState &state) { return rowsFrame(state).contains(placeOf(state, psu)); }, 5s);
    app.click(placeOf(scrolled, psu).center());
    app.waitFor(
        QStringLiteral("the PSU model column added to the list's %1, the menu open").arg(columns),
        [&](const WindowState &state) { return state.popup() && columnsShown(state) == columns + 1; }, 5s);
    app.shoot(QStringLiteral("columns_menu_from_control_panel"));
    app.click(placeOf(app.state(), psu).center());
    app.waitFor(
        QStringLiteral("the PSU model column gone from the list again, the menu open"),
        [&](const WindowState &state) { return state.popup() && columnsShown(state) == columns; }, 5s);
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the columns menu closed by Escape"),
        [](const WindowState &state) { return !state.popup(); }, 5s);
}

// The device list's menus by the keyboard.

// Whether the keyboard is on the open menu or one of its controls.
bool keyboardInMenu(const WindowState &state)
{
    const Json &focus = state.json().at("focus");
    return state.popup() && focus.is_object() &&
           WindowState::rectOf(*state.popup()).contains(WindowState::rectOf(focus));
}

// What has the keyboard: its name and place.
std::pair<QString, QRect> keyboardAt(const WindowState &state)
{
    const Json &focus = state.json().at("focus");
    return {state.focusName(), focus.is_object() ? WindowState::rectOf(focus) : QRect()};
}

// `key` pressed in the open menu: the keyboard goes to another of its controls, and the list
// behind keeps its rows in view.
WindowState keyInMenu(JourneyApp &app, const QString &key, const QString &what)
{
    const WindowState before = app.state();
    const auto from = keyboardAt(before);
    const QStringList rows = rowKeys(before);
    app.key(key);
    const WindowState after = app.waitFor(
        QStringLiteral("%1: %2 moving the keyboard to another of its controls").arg(what, key),
        [&](const WindowState &state) { return keyboardInMenu(state) && keyboardAt(state) != from; }, 5s);
    check(rowKeys(after) == rows, QStringLiteral("%1: %2 scrolled the list behind it").arg(what, key));
    return after;
}

// `key` pressed in the open menu until the keyboard is on its control named `name`.
WindowState stepTo(JourneyApp &app, const QString &key, const QString &name, const QString &what)
{
    QStringList passed;
    for (int press = 0; press < 40; ++press) {
        const WindowState state = keyInMenu(app, key, what);
        if (state.focusInside(name))
            return state;
        passed << state.focusName();
    }
    fail(QStringLiteral("%1: %2 never came to %3, passing %4")
             .arg(what, key, name, passed.join(QStringLiteral(", "))));
}

// Opens a menu by a click on the control named `trigger`; it shows the control `shown`.
void openMenuAt(JourneyApp &app, const QString &trigger, const QString &shown, const QString &what)
{
    app.click(middleOf(app.state(), trigger));
    app.waitFor(
        what + QStringLiteral(" open"),
        [&](const WindowState &state) { return state.popup() && state.shows(shown); }, 10s);
}

void escapeClosesMenu(JourneyApp &app, const QString &what)
{
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        what + QStringLiteral(" closed by Escape"), [](const WindowState &state) { return !state.popup(); },
        5s);
}

// Filter, Power by arrows and Enter: the number takes the keys (Ctrl+A selects its text, not the
// devices), the comparison and Apply are reached by Tab. Enter on the filter's chip then opens its
// editor with the keyboard in it, and Escape gives the keyboard back to the chip.
void powerFilterTypedByKeyboard(JourneyApp &app)
{
    atDevices(app);
    const QString what = QStringLiteral("the filter menu");
    openMenuAt(app, QStringLiteral("miners_list.header.filter"), QStringLiteral("power"), what);
    stepTo(app, QStringLiteral("Down"), QStringLiteral("power"), what);
    app.key(QStringLiteral("Return"));
    const QString number = QStringLiteral("miners_list.filter.number");
    app.waitFor(
        QStringLiteral("the power editor with the keyboard in its number"),
        [&](const WindowState &state) {
            return keyboardInMenu(state) && state.focusClass() == QLatin1String("QLineEdit") &&
                   state.focusInside(number);
        },
        10s);
    const auto numberReads = [&](const QString &text) {
        app.waitFor(
            QStringLiteral("the number reading %1").arg(text),
            [&](const WindowState &state) {
                const Json *field = state.field(number);
                return field && WindowState::textOf(*field) == text;
            },
            5s);
    };
    // The start text (the first device's power, or "--") is replaced by what is typed.
    app.type(QStringLiteral("3000"));
    numberReads(QStringLiteral("3000"));
    app.key(QStringLiteral("ctrl+a"));
    app.type(QStringLiteral("1"));
    numberReads(QStringLiteral("1"));
    check(!selectionReads(app.state(), journey_fleet::emulatedCount()),
          QStringLiteral("Ctrl+A in the number selected the devices"));
    stepTo(app, QStringLiteral("shift+Tab"), QStringLiteral("greater"), what);
    app.key(QStringLiteral("Return"));
    app.shoot(QStringLiteral("power_editor_by_keys"));
    stepTo(app, QStringLiteral("Tab"), QStringLiteral("common.apply"), what);
    app.key(QStringLiteral("Return"));
    const QString chip = QStringLiteral("modifiers.filter");
    app.waitFor(
        QStringLiteral("the menu closed and the chip of power > 1"),
        [&](const WindowState &state) {
            const QString texts = state.textsInside(chip).join(QLatin1Char(' '));
            return !state.popup() && texts.contains(QLatin1Char('>')) && texts.contains(QLatin1Char('1'));
        },
        10s);
    app.shoot(QStringLiteral("power_filter_typed"));

    QStringList passed;
    for (int press = 0; press < 40 && !app.state().focusInside(chip); ++press) {
        const auto from = keyboardAt(app.state());
        app.key(QStringLiteral("Tab"));
        passed << app.waitFor(
                         QStringLiteral("Tab moving the keyboard"),
                         [&](const WindowState &state) { return keyboardAt(state) != from; }, 5s)
                      .focusName();
    }
    check(app.state().focusInside(chip), QStringLiteral("Tab never came to the filter's chip, passing %1")
                                             .arg(passed.join(QStringLiteral(", "))));
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the chip's editor with the keyboard in its number"),
        [&](const WindowState &state) { return keyboardInMenu(state) && state.focusInside(number); }, 10s);
    escapeClosesMenu(app, QStringLiteral("the chip's editor"));
    app.waitFor(
        QStringLiteral("the keyboard back on the chip"),
        [&](const WindowState &state) { return state.focusInside(chip); }, 5s);
    clearListModifiers(app);
}

// Filter, Model by arrows and Enter: Enter on a model's row narrows the list to it, the editor
// open; Escape closes the menu.
void modelFilterByKeys(JourneyApp &app)
{
    atDevices(app);
    const qsizetype shown = app.state().rows(devicesList).size();
    const QString what = QStringLiteral("the filter menu");
    openMenuAt(app, QStringLiteral("miners_list.header.filter"), QStringLiteral("model"), what);
    stepTo(app, QStringLiteral("Down"), QStringLiteral("model"), what);
    app.key(QStringLiteral("Return"));
    const WindowState editing = app.waitFor(
        QStringLiteral("the model editor with the models"),
        [](const WindowState &state) { return modelValueRow(state); }, 10s);
    stepTo(app, QStringLiteral("Down"), modelValueRow(editing)->at("name").get<QString>(), what);
    app.shoot(QStringLiteral("model_editor_by_keys"));
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the list narrowed to one model with its chip, the menu open"),
        [&](const WindowState &state) {
            return keyboardInMenu(state) && state.shows(QStringLiteral("modifiers.filter")) &&
                   state.rows(devicesList).size() < std::size_t(shown);
        },
        10s);
    escapeClosesMenu(app, what);
    clearListModifiers(app);
}

// A row's menu by arrows: Enter on Reboot asks to confirm; Escape answers no, and no device is
// rebooted.
void rowMenuByKeys(JourneyApp &app)
{
    atDevices(app);
    const QString address = journey_fleet::emulatedAddresses("antminer").first();
    const qsizetype from = trafficLines();
    app.click(WindowState::partRect(needRow(app.state(), address), "menu").center());
    const QString what = QStringLiteral("the row menu");
    app.waitFor(
        what + QStringLiteral(" open"),
        [](const WindowState &state) { return state.popup() && state.shows(QStringLiteral("reboot")); }, 5s);
    stepTo(app, QStringLiteral("Down"), QStringLiteral("reboot"), what);
    app.shoot(QStringLiteral("row_menu_by_keys"));
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the confirmation of the reboot"),
        [](const WindowState &state) { return !state.popup() && state.shows(QStringLiteral("confirm")); },
        5s);
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the confirmation answered no"),
        [](const WindowState &state) { return !state.dialogOpen(); }, 5s);
    check(devicesAsked(QStringLiteral("reboot"), from).isEmpty(), QStringLiteral("a device was rebooted"));
}

// Sort, then Grouping from the control panel, then a group header's jump menu, each by arrows and
// Enter.
void sortGroupingAndJumpByKeys(JourneyApp &app)
{
    atDevices(app);
    QString what = QStringLiteral("the sort menu");
    openMenuAt(app, QStringLiteral("miners_list.view_control.sorting"), QStringLiteral("desc"), what);
    stepTo(app, QStringLiteral("Down"), QStringLiteral("desc"), what);
    app.key(QStringLiteral("Return"));
    // The list sorts anew a moment after the choice: the rows that change then are not a scroll.
    app.waitFor(QStringLiteral("the list in descending address order, the sort menu open"),
                [](const WindowState &state) {
                    QStringList keys = rowKeys(state);
                    std::ranges::reverse(keys);
                    return state.popup() && keys.size() > 1 && inAddressOrder(keys);
                });
    stepTo(app, QStringLiteral("Down"), QStringLiteral("model"), what);
    app.shoot(QStringLiteral("sort_menu_by_keys"));
    app.key(QStringLiteral("Return"));
    app.waitFor(QStringLiteral("the sort menu closed and the list out of address order"),
                [](const WindowState &state) {
                    return !state.popup() && state.shows(QStringLiteral("modifiers.ordering")) &&
                           !inAddressOrder(rowKeys(state));
                });

    what = QStringLiteral("the grouping menu");
    openMenuAt(app, QStringLiteral("miners_list.view_control.grouping"), QStringLiteral("model"), what);
    stepTo(app, QStringLiteral("Down"), QStringLiteral("model"), what);
    app.shoot(QStringLiteral("grouping_menu_by_keys"));
    app.key(QStringLiteral("Return"));
    what = QStringLiteral("the group jump menu");
    const WindowState jumping = openJumpMenuOnceGroupedByModel(app);
    const int last = int(jumpRows(jumping).size()) - 1;
    stepTo(app, QStringLiteral("Down"), jumpRows(jumping).back()->at("name").get<QString>(), what);
    app.shoot(QStringLiteral("jump_menu_by_keys"));
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the jump menu closed and the last group in view"), [&](const WindowState &state) {
            const auto headers = groupHeaders(state);
            return !state.popup() && !headers.empty() && headers.front().first != 0 &&
                   std::ranges::any_of(headers, [&](const auto &header) { return header.first == last; });
        });
    app.shoot(QStringLiteral("grouping_jumped_by_keys"));
    clearListModifiers(app);
}

// The view menu's types and the columns menu's rows by arrows and Enter, the menus open
// throughout; Escape closes them.
void viewAndColumnsByKeys(JourneyApp &app)
{
    atDevices(app);
    QString what = QStringLiteral("the view menu");
    openMenuAt(app, viewButton, QStringLiteral("compact"), what);
    stepTo(app, QStringLiteral("Down"), QStringLiteral("compact"), what);
    app.key(QStringLiteral("Return"));
    const auto listShown = [](const WindowState &state, const char *name) {
        return std::ranges::any_of(state.json().at("lists"), [&](const Json &list) {
            return list.at("name").get<QString>() == QLatin1String(name);
        });
    };
    app.waitFor(QStringLiteral("the compact list, the view menu open"),
                [&](const WindowState &state) { return state.popup() && listShown(state, "compact-list"); });
    stepTo(app, QStringLiteral("Up"), QStringLiteral("normal"), what);
    app.shoot(QStringLiteral("view_menu_by_keys"));
    app.key(QStringLiteral("Return"));
    app.waitFor(QStringLiteral("the normal list, the view menu open"),
                [&](const WindowState &state) { return state.popup() && listShown(state, "standard-list"); });
    escapeClosesMenu(app, what);

    what = QStringLiteral("the columns menu");
    const QString psu = QStringLiteral("column.psuModel");
    openMenuAt(app, QStringLiteral("miners_list.view_control.customization"), QStringLiteral("column.ip"),
               what);
    const int columns = columnsShown(app.state());
    stepTo(app, QStringLiteral("Down"), psu, what);
    app.shoot(QStringLiteral("columns_menu_by_keys"));
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the PSU model column added, the menu open"),
        [&](const WindowState &state) { return state.popup() && columnsShown(state) == columns + 1; }, 5s);
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the PSU model column gone again, the menu open"),
        [&](const WindowState &state) { return state.popup() && columnsShown(state) == columns; }, 5s);
    escapeClosesMenu(app, what);
}

// The open menus, whatever their kind.
int menusOpen(const WindowState &state)
{
    return int(std::ranges::count_if(state.json().at("windows"), [](const Json &window) {
        const std::string kind = window.value("kind", std::string());
        return kind == "menu" || kind == "popup";
    }));
}

// One menu at a time: with a row's menu open, a click on another row's ⋮ only closes it, and the
// next click on a ⋮ opens that row's menu alone. A Ctrl+click at once after Escape closed the filter menu
// selects a row.
void oneMenuAtATimeAndAClickAfterEscape(JourneyApp &app)
{
    atDevices(app);
    // A lower row's menu first: it never lies over the first row's ⋮.
    const QStringList rows = journey_fleet::emulatedAddresses("antminer");
    const auto clickRowMenu = [&](const QString &address) {
        app.click(WindowState::partRect(needRow(app.state(), address), "menu").center());
    };
    clickRowMenu(rows.back());
    app.waitFor(
        QStringLiteral("the lower row's menu"), [](const WindowState &state) { return state.popup(); }, 5s);
    clickRowMenu(rows.front());
    app.waitFor(
        QStringLiteral("the lower row's menu closed by the click on the first row's ⋮"),
        [](const WindowState &state) { return !state.popup(); }, 5s);
    // Another row's: a press at the same place so soon would make a double click.
    clickRowMenu(rows[1]);
    const WindowState second = app.waitFor(
        QStringLiteral("the second row's menu"), [](const WindowState &state) { return state.popup(); }, 5s);
    check(menusOpen(second) == 1, QStringLiteral("%1 menus open at once").arg(menusOpen(second)));
    escapeClosesMenu(app, QStringLiteral("the row menu"));

    openMenuAt(app, QStringLiteral("miners_list.header.filter"), QStringLiteral("power"),
               QStringLiteral("the filter menu"));
    escapeClosesMenu(app, QStringLiteral("the filter menu"));
    app.click(WindowState::rectOf(needRow(app.state(), rows[0])).center(), QStringLiteral("ctrl"));
    waitForSelection(app, 1);
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the selection dropped by Escape"),
        [](const WindowState &state) { return !selectionReads(state, 1); }, 5s);
}

// Operations: the side drawer lists the reboot of the journey before, finished, with its devices.
void operationsListTheFinishedReboot(JourneyApp &app)
{
    backToGroups(app);
    app.click(middleOf(app.state(), QStringLiteral("app_screen.header.operations")));
    app.waitFor(
        QStringLiteral("the task history with a finished entry"),
        [](const WindowState &state) {
            return state.shows(QStringLiteral("task-history")) && state.shows(QStringLiteral("status"));
        },
        10s);
    app.shoot(QStringLiteral("task_history"));
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the drawer closed"),
        [](const WindowState &state) { return !state.shows(QStringLiteral("task-history")); }, 10s);
}

// The simulated devices, every one selected and rebooted through the palette: each fails, as a
// simulated device supports no reboot.
void rebootSimulatedDevices(JourneyApp &app)
{
    backToGroups(app);
    openGroup(app, simulatedGroup, "open");
    app.click(besideRows(app.state(), devicesList));
    app.key(QStringLiteral("ctrl+a"));
    waitForSelection(app, journey_fleet::simulatedCount);
    const int rebootsBefore = tasksLogged(app, QStringLiteral("Reboot"), "completed");
    typeInPalette(app, QStringLiteral("reb"));
    app.waitFor(
        QStringLiteral("the palette offering the reboot"),
        [](const WindowState &state) { return state.shows(QStringLiteral("reboot")); }, 5s);
    app.key(QStringLiteral("Return"));
    clickWhenShown(app, QStringLiteral("confirm"), QStringLiteral("the confirmation of the reboot"));
    app.waitFor(
        QStringLiteral("the reboot of the simulated devices finished"),
        [&](const WindowState &) {
            return tasksLogged(app, QStringLiteral("Reboot"), "completed") > rebootsBefore;
        },
        30s);
}

// The Operations drawer opened over the failed reboot of the simulated devices, at rest.
WindowState operationsOverFailedReboot(JourneyApp &app)
{
    rebootSimulatedDevices(app);
    app.click(middleOf(app.state(), QStringLiteral("app_screen.header.operations")));
    return waitForRest(app, QStringLiteral("the task history at rest"), [](const WindowState &state) {
        return placeOf(state, QStringLiteral("task-history"));
    });
}

// Operations over the failed reboot of the simulated devices: the entry's summary strip folds its
// details open at the first click, each device's line in view with its error.
void failedEntryDetailsShowAtOnce(JourneyApp &app)
{
    const WindowState opened = operationsOverFailedReboot(app);
    // The newest entry, the failed reboot, is the top one.
    const QRect top = topmost(opened, QStringLiteral("summary-strip"));
    check(!top.isNull(), QStringLiteral("an entry of the task history is on the screen"));
    app.click(top.center());
    // The lines of the failed devices that lie inside the details' view.
    const auto seenFailures = [](const WindowState &state) {
        const QRect view = placeOf(state, QStringLiteral("details-area"));
        int seen = 0;
        for (const Json *widget : state.widgets())
            seen += WindowState::textOf(*widget).endsWith(QStringLiteral(": Action not supported")) &&
                    view.contains(WindowState::rectOf(*widget));
        return seen;
    };
    app.waitFor(
        QStringLiteral("the failed devices' lines in view at the first unfolding"),
        [&](const WindowState &state) { return seenFailures(state) >= 5; }, 5s);
    app.shoot(QStringLiteral("failed_reboot_expanded"));

    // Its delete button asks first; the yes removes the entry, and the drawer stays.
    const int entries = count(app.state(), QStringLiteral("task-history-item"));
    app.click(topmost(app.state(), QStringLiteral("delete")).center());
    clickWhenShown(app, QStringLiteral("confirm"),
                   QStringLiteral("the question whether to remove the entry"));
    app.waitFor(
        QStringLiteral("the entry removed, the drawer open"),
        [&](const WindowState &state) {
            return !state.dialogOpen() && state.shows(QStringLiteral("task-history")) &&
                   count(state, QStringLiteral("task-history-item")) == entries - 1;
        },
        10s);
    // The keyboard, whose delete button has gone, stays in the drawer and reaches each control.
    QStringList controls{QStringLiteral("delete"), QStringLiteral("summary-strip")};
    if (count(app.state(), QStringLiteral("task-history-item")) == 0)
        controls.clear();
    tabStaysInside(app, QStringLiteral("task-history"), 12, controls);
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the drawer closed by Escape"),
        [](const WindowState &state) { return !state.shows(QStringLiteral("task-history")); }, 10s);
}

const QString clearQuestion = QStringLiteral("Clear the history? Running tasks stay.");

bool asksToClear(const WindowState &state)
{
    return state.dialogOpen() && state.shows(QStringLiteral("decline")) &&
           std::ranges::any_of(state.widgets(), [](const Json *widget) {
               return WindowState::textOf(*widget) == clearQuestion;
           });
}

// An entry's question declined by the pointer, and at once, while it fades, a click on Clear:
// the click reaches Clear, whose own question comes. Declined by Escape, that one gives the
// keyboard to Clear, though the click on Clear had left the keyboard elsewhere.
void answeredQuestionLetsTheClickThrough(JourneyApp &app)
{
    const WindowState drawer = operationsOverFailedReboot(app);
    const QPoint clear = middleOf(drawer, QStringLiteral("clear"));
    app.click(topmost(drawer, QStringLiteral("delete")).center());
    clickWhenShown(app, QStringLiteral("decline"),
                   QStringLiteral("the question whether to remove the entry"));
    app.click(clear);
    app.waitFor(QStringLiteral("the question whether to clear the history"), asksToClear, 5s);
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the question gone, the drawer open"),
        [](const WindowState &state) {
            return !state.dialogOpen() && state.shows(QStringLiteral("task-history"));
        },
        5s);
    const WindowState after = app.state();
    check(after.focusName() == QStringLiteral("clear"),
          QStringLiteral("the keyboard is back on Clear, not on \"%1\" (%2)")
              .arg(after.focusName(), after.focusClass()));
    app.key(QStringLiteral("Escape"));
}

// An entry's question asked and declined by the keyboard: the keyboard is back on the entry's
// delete button, not on the drawer. Answered yes, it lands on the button in the entry's place.
void answeredQuestionGivesBackTheKeyboard(JourneyApp &app)
{
    // Two reboots: the removed entry has one that takes its place.
    rebootSimulatedDevices(app);
    operationsOverFailedReboot(app);
    const QString remove = QStringLiteral("delete");
    for (int tabs = 0; tabs < 12 && app.state().focusName() != remove; ++tabs)
        app.key(QStringLiteral("Tab"));
    const WindowState asking = app.state();
    check(asking.focusName() == remove, QStringLiteral("Tab reaches an entry's delete button"));
    const QRect asker = WindowState::rectOf(asking.json().at("focus"));
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the question whether to remove the entry, its yes with the keyboard"),
        [](const WindowState &state) { return state.focusName() == QStringLiteral("confirm"); }, 5s);
    app.key(QStringLiteral("Tab"));
    app.key(QStringLiteral("Return"));
    const WindowState answered = app.waitFor(
        QStringLiteral("the question declined, the drawer open"),
        [](const WindowState &state) {
            return !state.dialogOpen() && state.shows(QStringLiteral("task-history"));
        },
        5s);
    // The button that asked, though it may have moved by a few pixels meanwhile.
    check(answered.focusName() == remove &&
              WindowState::rectOf(answered.json().at("focus")).intersects(asker),
          QStringLiteral("the keyboard is back on the delete button that asked, not on \"%1\" (%2)")
              .arg(answered.focusName(), answered.focusClass()));

    // Asked again and answered yes: the entry goes, and the keyboard lands on the delete button
    // of the entry that takes its place.
    const QString entry = QStringLiteral("task-history-item");
    const int entries = count(answered, entry);
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the question again, its yes with the keyboard"),
        [](const WindowState &state) { return state.focusName() == QStringLiteral("confirm"); }, 5s);
    app.key(QStringLiteral("Return"));
    // The delete button of the entry now in the asker's place; the asker's entry the last, of the
    // one above it.
    const auto heir = [&](const WindowState &state) {
        QRect place;
        for (const Json *widget : state.widgets()) {
            const QRect rect = WindowState::rectOf(*widget);
            if (widget->at("name").get<QString>() == remove && rect.top() <= asker.top() &&
                (place.isNull() || rect.top() > place.top()))
                place = rect;
        }
        return place;
    };
    app.waitFor(
        QStringLiteral("the entry removed, the keyboard on the delete button in its place"),
        [&](const WindowState &state) {
            return !state.dialogOpen() && count(state, entry) == entries - 1 && state.focusName() == remove &&
                   WindowState::rectOf(state.json().at("focus")) == heir(state);
        },
        5s);
    app.key(QStringLiteral("Escape"));
}

// The drawer at rest with `panel` in it, opened by `open`.
WindowState drawerAtRest(JourneyApp &app, const QString &panel, const std::function<void()> &open)
{
    open();
    return waitForRest(app, QStringLiteral("the drawer with %1 at rest").arg(panel),
                       [&](const WindowState &state) { return placeOf(state, panel); });
}

// Picks `row` of the drawer's menu that `trigger` opens by the pointer: the menu closes, the
// drawer stays, and `picked` holds. `offered` checks the open menu first.
void pickInDrawerMenu(JourneyApp &app, const QString &panel, const QString &trigger, const QString &row,
                      const QString &shot, const std::function<bool(const WindowState &)> &picked,
                      const std::function<void(const WindowState &)> &offered = {})
{
    app.click(middleOf(app.state(), trigger));
    const WindowState open = app.waitFor(
        QStringLiteral("the menu of %1 offering %2").arg(trigger, row),
        [&](const WindowState &state) { return state.popupText(row); }, 5s);
    app.shoot(shot);
    if (offered)
        offered(open);
    // On the row just before its text, where no letter is: the whole row takes the click.
    const QRect text = WindowState::rectOf(*open.popupText(row));
    app.click(QPoint(text.left() - 3, text.center().y()));
    app.waitFor(
        QStringLiteral("%1 picked in the menu of %2, the drawer open").arg(row, trigger),
        [&](const WindowState &state) { return !state.popup() && state.shows(panel) && picked(state); }, 5s);
}

// The task history's group menu, by the pointer: the simulated group narrows the list to its
// entries and the drawer stays open; by the keyboard (Space, Down, Enter): all tasks again.
void taskHistoryGroupMenuFilters(JourneyApp &app)
{
    rebootSimulatedDevices(app);
    const QString panel = QStringLiteral("task-history");
    const QString selector = QStringLiteral("group-selector");
    const QString entry = QStringLiteral("task-history-item");
    const int all =
        count(drawerAtRest(
                  app, panel,
                  [&] { app.click(middleOf(app.state(), QStringLiteral("app_screen.header.operations"))); }),
              entry);
    pickInDrawerMenu(app, panel, selector, simulatedGroup, QStringLiteral("task_history_group_menu"),
                     [&](const WindowState &state) {
                         const int shown = count(state, entry);
                         return state.textsInside(selector).contains(simulatedGroup) && shown > 0 &&
                                shown <= all;
                     });
    for (int tabs = 0; tabs < 8 && app.state().focusName() != selector; ++tabs)
        app.key(QStringLiteral("Tab"));
    check(app.state().focusName() == selector, QStringLiteral("Tab reaches the group menu's field"));
    app.key(QStringLiteral("space"));
    app.waitFor(
        QStringLiteral("the group menu opened by Space"),
        [](const WindowState &state) { return state.popup(); }, 5s);
    app.key(QStringLiteral("Down"));
    app.key(QStringLiteral("Return"));
    const QString allTasks = QStringLiteral("All tasks");
    app.waitFor(
        QStringLiteral("all tasks picked by the keyboard, the drawer open"),
        [&](const WindowState &state) {
            return !state.popup() && state.shows(panel) && state.textsInside(selector).contains(allTasks) &&
                   count(state, entry) == all;
        },
        5s);
    app.key(QStringLiteral("Escape"));
}

// The simulated group rebooted over two openings, each scanning it anew: the task history's group
// menu offers the group once, and picking it shows every entry of the group.
void taskHistoryGroupMenuOffersAGroupOnce(JourneyApp &app)
{
    rebootSimulatedDevices(app);
    rebootSimulatedDevices(app);
    const QString panel = QStringLiteral("task-history");
    const QString selector = QStringLiteral("group-selector");
    const QString entry = QStringLiteral("task-history-item");
    const WindowState opened = drawerAtRest(app, panel, [&] {
        app.click(middleOf(app.state(), QStringLiteral("app_screen.header.operations")));
    });
    check(!opened.textsInside(selector).contains(simulatedGroup), QStringLiteral("every task is listed"));
    const auto ofGroup = opened.textsInside(entry).count(simulatedGroup);
    check(ofGroup >= 2, QStringLiteral("the entries of both reboots read the simulated group"));
    pickInDrawerMenu(
        app, panel, selector, simulatedGroup, QStringLiteral("task_history_group_menu_once"),
        [&](const WindowState &state) {
            return state.textsInside(selector).contains(simulatedGroup) && count(state, entry) == ofGroup;
        },
        [&](const WindowState &menu) {
            const auto rows = std::ranges::count_if(menu.popup()->at("widgets"), [](const Json &widget) {
                return WindowState::textOf(widget) == simulatedGroup;
            });
            check(rows == 1, QStringLiteral("the group menu offers the simulated group %1 times").arg(rows));
        });
    const QString allTasks = QStringLiteral("All tasks");
    pickInDrawerMenu(
        app, panel, selector, allTasks, QStringLiteral("task_history_group_menu_all"),
        [&](const WindowState &state) { return state.textsInside(selector).contains(allTasks); });
    app.key(QStringLiteral("Escape"));
}

// A Kelvo device's panel: the charts' period menu picks 1 h and the drawer stays open.
void devicePanelPeriodMenu(JourneyApp &app)
{
    atDevices(app);
    const QString panel = QStringLiteral("device-charts");
    const QString address = journey_fleet::emulatedAddresses("kelvo").first();
    drawerAtRest(app, panel, [&] { app.click(WindowState::rectOf(needRow(app.state(), address)).center()); });
    pickInDrawerMenu(
        app, panel, QStringLiteral("period"), QStringLiteral("1 h"), QStringLiteral("device_period_menu"),
        [&](const WindowState &state) { return state.textsInside(panel).contains(QStringLiteral("1 h")); });
    app.key(QStringLiteral("Escape"));
}

// A one-group export of the group `name` over two simulated addresses, in `folder`.
QString groupFile(const QTemporaryDir &folder, const QString &name, int firstHost)
{
    const QString path = folder.filePath(name + QStringLiteral(".json"));
    QFile file(path);
    const IpAddressRange range(
        DeviceIpAddress::fromAddress(QStringLiteral("198.18.99.%1").arg(firstHost)),
        DeviceIpAddress::fromAddress(QStringLiteral("198.18.99.%1").arg(firstHost + 1)));
    check(file.open(QIODevice::WriteOnly) &&
              file.write(QByteArray::fromStdString(Farm(name, {range}).toJson().dump())) > 0,
          QStringLiteral("the group file written"));
    return path;
}

// Waits for the import dialog holding the card of `fileName`, read.
void waitForImportCard(JourneyApp &app, const QString &fileName)
{
    app.waitFor(
        QStringLiteral("the import dialog with the card of %1").arg(fileName),
        [&](const WindowState &state) {
            return state.dialogOpen() &&
                   state.textsInside(QStringLiteral("imported-file")).contains(fileName) &&
                   state.shows(QStringLiteral("counter"));
        },
        10s);
}

// The import dialog holding the card of `fileName`, read as one group; Import pressed: the
// dialog closes and the group's card is listed.
void importShownFile(JourneyApp &app, const QString &fileName, const QString &group)
{
    waitForImportCard(app, fileName);
    app.shoot(QStringLiteral("import_") + group.section(' ', 0, 0).toLower());
    // A click while the dialog is still coming in can fall on its picture: press again while
    // the dialog stays.
    for (int tries = 0; tries < 3 && app.state().dialogOpen(); ++tries) {
        clickWhenShown(app, QStringLiteral("import"), QStringLiteral("the import button"));
        const auto pressed = std::chrono::steady_clock::now();
        while (app.state().dialogOpen() && std::chrono::steady_clock::now() - pressed < 2s)
            testing_support::spin(100ms);
    }
    app.waitFor(
        QStringLiteral("the group %1 listed").arg(group),
        [&](const WindowState &state) { return !state.dialogOpen() && state.card(group); }, 10s);
}

// A group file dropped onto the groups screen: the import dialog opens with it, and Import
// lists its group.
void droppedGroupFileImports(JourneyApp &app)
{
    backToGroups(app);
    const QTemporaryDir folder;
    const QString group = QStringLiteral("Dropped hall");
    const QString path = groupFile(folder, group, 1);
    app.dropFiles({path}, middleOf(app.state(), groupsList));
    // Tab goes round the dialog's controls, never out to the screen behind it.
    waitForImportCard(app, QFileInfo(path).fileName());
    tabStaysInside(
        app, QStringLiteral("dialog-box"), 8,
        {QStringLiteral("import-drop-target"), QStringLiteral("delete"), QStringLiteral("cancel")});
    importShownFile(app, QFileInfo(path).fileName(), group);
}

// A text of ranges dropped onto the groups screen whose network mask and reversed range read as
// no range: its card counts the one range it read and names the two lines it could not read;
// Cancel closes the dialog with nothing imported.
void droppedTextNamesItsUnreadableLines(JourneyApp &app)
{
    backToGroups(app);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("masks.txt"));
    QFile file(path);
    check(file.open(QIODevice::WriteOnly) &&
              file.write("hall: 198.18.99.21-22\n127.143.1.0/24\n198.18.99.9-1\n") > 0,
          QStringLiteral("the text of ranges written"));
    file.close();
    app.dropFiles({path}, middleOf(app.state(), groupsList));
    waitForImportCard(app, QFileInfo(path).fileName());
    const QString notRead =
        QStringLiteral("Not read: line 2, 127.143.1.0/24: Not a range this program reads");
    app.waitFor(QStringLiteral("the card naming the lines it could not read"), [&](const WindowState &state) {
        const QStringList texts = state.textsInside(QStringLiteral("imported-file"));
        return texts.contains(QStringLiteral("1 range")) &&
               std::ranges::any_of(texts, [&](const QString &text) {
                   return text.startsWith(notRead) && text.contains(QStringLiteral("line 3, 198.18.99.9-1"));
               });
    });
    app.shoot(QStringLiteral("import_not_read"));
    clickWhenShown(app, QStringLiteral("cancel"), QStringLiteral("the import dialog's cancel button"));
    app.waitFor(
        QStringLiteral("the dialog closed with no group of the text"),
        [](const WindowState &state) { return !state.dialogOpen() && !state.card(QStringLiteral("masks")); },
        10s);
}

// The list menu's import, the drop zone clicked and a group file picked in the file picker:
// Import lists its group.
void pickedGroupFileImports(JourneyApp &app)
{
    backToGroups(app);
    const QTemporaryDir folder;
    const QString group = QStringLiteral("Picked hall");
    const QString path = groupFile(folder, group, 11);
    app.click(middleOf(app.state(), QStringLiteral("network_groups.list_menu")));
    clickWhenShown(app, QStringLiteral("network_groups.ranges_import"),
                   QStringLiteral("the list menu's import"));
    clickWhenShown(app, QStringLiteral("import-drop-target"),
                   QStringLiteral("the import dialog's drop zone"));
    app.waitFor(
        QStringLiteral("the file picker with the keyboard in its name field"),
        [](const WindowState &state) { return state.focusName() == QLatin1String("fileNameEdit"); }, 10s);
    app.key(QStringLiteral("ctrl+a"));
    app.type(path);
    const auto cardShown = [&](const WindowState &state) {
        return state.textsInside(QStringLiteral("imported-file")).contains(QFileInfo(path).fileName());
    };
    for (int tries = 0; tries < 3 && !cardShown(app.state()); ++tries) {
        app.key(QStringLiteral("Return")); // the first may only close the completer's list
        testing_support::spin(500ms);
    }
    importShownFile(app, QFileInfo(path).fileName(), group);
}

// The footer's version opens the change log of the installed version.
void footerVersionOpensReleaseNotes(JourneyApp &app)
{
    backToGroups(app);
    app.click(middleOf(app.state(), QStringLiteral("app_screen.footer.version")));
    app.waitFor(
        QStringLiteral("the release notes open"),
        [](const WindowState &state) { return state.shows(QStringLiteral("release-notes")); }, 10s);
    app.shoot(QStringLiteral("release_notes"));
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the release notes closed"),
        [](const WindowState &state) { return !state.dialogOpen(); }, 10s);
}

// The pool slots an emulated device reports, in order: URL and worker.
using ReportedPools = std::vector<std::pair<QString, QString>>;

ReportedPools poolsIn(const QByteArray &reply, const char *pattern)
{
    ReportedPools pools;
    const QRegularExpression entry{QLatin1String(pattern)};
    for (const auto &match : entry.globalMatch(QString::fromUtf8(reply)))
        pools.emplace_back(match.captured(1), match.captured(2));
    return pools;
}

// The POOLS list of the device's cgminer API (read as text: some firmwares write it with stray
// commas).
ReportedPools cgminerPools(const QString &address)
{
    QTcpSocket socket;
    socket.connectToHost(address, 4028);
    if (!socket.waitForConnected(2000))
        return {};
    socket.write(R"({"command":"pools"})");
    QByteArray reply;
    while (socket.waitForReadyRead(2000))
        reply += socket.readAll();
    return poolsIn(reply + socket.readAll(), R"re("URL":"([^"]*)"[^}]*?"User":"([^"]*)")re");
}

// The user pools of a Kelvo device's summary, its fee pool left out.
ReportedPools kelvoPools(const QString &address)
{
    ReportedPools pools =
        poolsIn(httpGet(address, "/api/v1/summary"), R"re("url":"([^"]*)","user":"([^"]*)")re");
    if (!pools.empty())
        pools.pop_back();
    return pools;
}

// A family whose pools the journey changes: how its devices tell their pools, and whether new
// pools take a restart of the mining program (WhatsMiner's pools service and Kelvo, which says so
// when it stores them; an Antminer takes them by itself).
struct PoolFamily {
    const char *family;
    ReportedPools (*reported)(const QString &address);
    bool restarts;
};

const PoolFamily poolFamilies[] = {
    {"antminer", cgminerPools, false},
    {"whatsminer", cgminerPools, true},
    {"kelvo", kelvoPools, true},
};

// The last device of the family, which the reboots and the firmware journeys leave as it was.
QString poolDevice(const PoolFamily &family)
{
    return journey_fleet::emulatedAddresses(family.family).last();
}

// A row's menu, the pool change (on the first level, or under the operations): the pool change
// dialog of the device opens.
void openPoolChange(JourneyApp &app, const QString &address)
{
    const QString changePools = QStringLiteral("changePools");
    const QString operations = QStringLiteral("category-operations");
    app.click(WindowState::partRect(needRow(app.state(), address), "menu").center());
    const WindowState menu = app.waitFor(
        QStringLiteral("the row menu of %1").arg(address),
        [&](const WindowState &state) { return state.shows(changePools) || state.shows(operations); }, 10s);
    if (!menu.shows(changePools))
        app.click(middleOf(menu, operations));
    clickWhenShown(app, changePools, QStringLiteral("the pool change in the row menu of %1").arg(address));
}

// A row's menu, the pool change (on the first level, or under the operations), slot 1 retyped,
// Save and Enter in the confirmation: the task is queued.
void changePoolsFromRowMenu(JourneyApp &app, const QString &address, const QString &url,
                            const QString &worker, const QString &preview)
{
    openPoolChange(app, address);
    typeFirstSlot(app, url, worker);
    // The worker's preview expands the template for the one device.
    app.waitFor(
        QStringLiteral("the worker's preview reading %1").arg(preview),
        [&](const WindowState &state) {
            const QStringList texts = state.textsInside(QStringLiteral("pool-slot-1"));
            return std::any_of(texts.begin(), texts.end(),
                               [&](const QString &text) { return text.endsWith(preview); });
        },
        5s);
    app.shoot(QStringLiteral("pools_dialog_") + address.section(QLatin1Char('.'), 3));
    clickWhenShown(app, QStringLiteral("save"), QStringLiteral("the pool dialog's Save"));
    // The confirmation's yes takes Enter as soon as it shows.
    app.waitFor(
        QStringLiteral("the confirmation of the pool change with the keyboard on its yes"),
        [](const WindowState &state) { return state.focusName() == QLatin1String("confirm"); }, 10s);
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the dialogs closed"), [](const WindowState &state) { return !state.dialogOpen(); },
        10s);
}

// An Antminer's, a WhatsMiner's and a Kelvo device's row menu each change the first pool to a new
// URL and the worker "rig{ip4}": each device then reports that URL and the worker expanded for it,
// its other pools as they were; the devices whose family takes new pools by a restart of the
// mining program were restarted, the others neither restarted nor rebooted.
void rowMenuChangesPools(JourneyApp &app)
{
    atDevices(app);
    const QString url = QStringLiteral("stratum+tcp://journey.pool.example:4444");
    std::map<QString, ReportedPools> before;
    for (const PoolFamily &family : poolFamilies) {
        const QString address = poolDevice(family);
        before[address] = family.reported(address);
        check(before[address].size() == 3,
              QStringLiteral("%1 does not report its three starting pools").arg(address));
    }
    const qsizetype from = trafficLines();
    for (const PoolFamily &family : poolFamilies) {
        const QString address = poolDevice(family);
        changePoolsFromRowMenu(app, address, url, QStringLiteral("rig{ip4}"),
                               QStringLiteral("rig") + address.section(QLatin1Char('.'), 3));
    }
    for (const PoolFamily &family : poolFamilies) {
        const QString address = poolDevice(family);
        ReportedPools expected = before[address];
        expected.front() = {url, QStringLiteral("rig") + address.section(QLatin1Char('.'), 3)};
        ReportedPools reported;
        app.waitFor(
            QStringLiteral("%1 reporting the new first pool and its other two as they were").arg(address),
            [&](const WindowState &) {
                reported = family.reported(address);
                return reported == expected;
            },
            30s);
    }
    QSet<QString> restarting;
    for (const PoolFamily &family : poolFamilies)
        if (family.restarts)
            restarting.insert(poolDevice(family));
    app.waitFor(
        QStringLiteral("the restarts of %1")
            .arg(QStringList(restarting.begin(), restarting.end()).join(QStringLiteral(", "))),
        [&](const WindowState &) {
            return devicesAsked(QStringLiteral("restart"), from).contains(restarting);
        },
        30s);
    // Time for a restart or reboot that should not come.
    testing_support::spin(2s);
    for (const PoolFamily &family : poolFamilies) {
        const QString address = poolDevice(family);
        check(devicesAsked(QStringLiteral("restart"), from).contains(address) == family.restarts,
              QStringLiteral("%1 was %2 restarted")
                  .arg(address, family.restarts ? QLatin1String("not") : QLatin1String("also")));
        check(!devicesAsked(QStringLiteral("reboot"), from).contains(address),
              QStringLiteral("%1 was rebooted").arg(address));
    }
}

// The pool presets that "presets.json" holds now, by name: the first slot's URL.
std::map<QString, QString> storedPoolPresets(const JourneyApp &app)
{
    std::map<QString, QString> presets;
    const Json stored = app.dataFile(QStringLiteral("presets.json"));
    if (!stored.is_object() || !stored.contains("pools") || !stored.at("pools").is_object())
        return presets;
    for (const auto &[name, preset] : stored.at("pools").items()) {
        const Json &data = preset.value("data", Json::array());
        const Json &first = data.is_array() && !data.empty() ? data.front() : Json();
        presets[QString::fromStdString(name)] = first.is_object() && first.value("url", Json()).is_string()
                                                    ? first.at("url").get<QString>()
                                                    : QString();
    }
    return presets;
}

QString presetRow(const QString &name)
{
    return QStringLiteral("preset:") + name;
}

// The header's presets button opens the centre on its pool presets: a new one is saved and renamed
// through its row's menu, then the two stored before are ticked and deleted at once, confirmed;
// "presets.json" then holds the renamed preset alone.
void presetsCentre(JourneyApp &app)
{
    backToGroups(app);
    const QString created = QStringLiteral("Journey pools");
    const QString renamed = QStringLiteral("Renamed pools");
    const QString url = QStringLiteral("stratum+tcp://preset.pool.example:3333");
    const std::map<QString, QString> stored = storedPoolPresets(app);
    for (const QString &name : journey_fleet::seededPoolPresets)
        check(stored.contains(name),
              QStringLiteral("the pool preset %1 is not stored to start with").arg(name));

    app.click(middleOf(app.state(), QStringLiteral("app_screen.header.presets")));
    clickWhenShown(app, QStringLiteral("presets_center_dialog.new_preset"),
                   QStringLiteral("the presets centre on its pool presets"));
    retype(
        app, QStringLiteral("the new preset's name"),
        [](const WindowState &state) { return state.field(QStringLiteral("preset-name")); }, created);
    typeFirstSlot(app, url, QStringLiteral("rig{ip4}"));
    clickWhenShown(app, QStringLiteral("save"), QStringLiteral("the preset editor's Save"));
    app.waitFor(
        QStringLiteral("the row of %1 in the centre").arg(created),
        [&](const WindowState &state) { return state.shows(presetRow(created)); }, 10s);

    const WindowState listed = app.state();
    app.click(WindowState::rectOf(need(listed.widget(QStringLiteral("row-menu"), presetRow(created)),
                                       QStringLiteral("the menu of the row of %1").arg(created)))
                  .center());
    clickWhenShown(app, QStringLiteral("common.edit"), QStringLiteral("the row menu's edit"));
    retype(
        app, QStringLiteral("the preset's name"),
        [](const WindowState &state) { return state.field(QStringLiteral("preset-name")); }, renamed);
    clickWhenShown(app, QStringLiteral("save"), QStringLiteral("the preset editor's Save"));
    app.waitFor(
        QStringLiteral("the row of %1 in place of %2").arg(renamed, created),
        [&](const WindowState &state) {
            return state.shows(presetRow(renamed)) && !state.shows(presetRow(created));
        },
        10s);

    const QStringList &ticked = journey_fleet::seededPoolPresets;
    for (const QString &name : ticked) {
        const WindowState state = app.state();
        app.click(WindowState::rectOf(need(widgetOfClass(state, "UiCheckbox", presetRow(name)),
                                           QStringLiteral("the tick of %1").arg(name)))
                      .center());
    }
    const QString deleteSelected = QStringLiteral("presets_center_dialog.delete_selected");
    const WindowState selected = app.waitFor(
        QStringLiteral("the delete of the two ticked presets offered"),
        [&](const WindowState &state) {
            const Json *button = state.widget(deleteSelected);
            return button && button->value("enabled", false);
        },
        5s);
    app.shoot(QStringLiteral("presets_centre_selected"));
    app.click(middleOf(selected, deleteSelected));
    clickWhenShown(app, QStringLiteral("confirm"), QStringLiteral("the confirmation of the delete"));
    app.waitFor(
        QStringLiteral("the ticked rows gone, the renamed one listed"),
        [&](const WindowState &state) {
            return std::none_of(ticked.begin(), ticked.end(),
                                [&](const QString &name) { return state.shows(presetRow(name)); }) &&
                   state.shows(presetRow(renamed));
        },
        10s);
    // The file is written once its changes have rested (15 s).
    const std::map<QString, QString> left{{renamed, url}};
    app.waitFor(
        QStringLiteral("the renamed preset alone in \"presets.json\""),
        [&](const WindowState &) { return storedPoolPresets(app) == left; }, 25s);
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the presets centre closed"),
        [](const WindowState &state) { return !state.dialogOpen(); }, 10s);
}

} // namespace

void backToGroups(JourneyApp &app)
{
    for (int step = 0; step < 8; ++step) {
        const WindowState state = app.state();
        if (state.popup()) {
            closeMenu(app);
        } else if (state.dialogOpen()) {
            app.key(QStringLiteral("Escape"));
        } else if (state.shows(devicesScreen)) {
            if (state.shows(backButton))
                app.click(middleOf(state, backButton));
        } else if (state.shows(groupsScreen) && state.card(simulatedGroup) && state.card(emulatedGroup)) {
            app.click(besideRows(state, groupsList));
            if (!state.shows(selectionBar))
                return;
            app.key(QStringLiteral("Escape"));
        }
        testing_support::spin(400ms);
    }
    fail(QStringLiteral("the groups screen with nothing open or selected could not be reached"));
}

const std::vector<Journey> &journeys()
{
    static const std::vector<Journey> all{
        {"open_group_by_open_button", openByButton},
        {"open_group_by_title", openByTitle},
        {"card_checkbox_shows_action_bar", checkboxShowsActionBar},
        {"select_all_groups_and_rescan", selectAllAndRescan},
        {"card_menu_stays_open", cardMenuStaysOpen},
        {"refresh_interval_menu", refreshIntervalMenu},
        {"devices_group_menu_stays_open", groupMenuOfDevices},
        {"devices_view_menu_stays_open", viewMenu},
        {"devices_filter_menu_stays_open", filterMenu},
        {"select_all_devices_and_rescan", selectAllDevicesAndRescan},
        {"select_one_device_and_rescan", selectOneDeviceAndRescan},
        {"quick_ctrl_clicks_select_two_rows", quickCtrlClicksSelectTwoRows},
        {"command_palette_filters", commandPalette},
        {"search_finds_devices", searchDevices},
        {"escape_closes_only_the_popover", escapeInPopoverOfDialog},
        {"unlock_tab_skips_folded_sections", unlockTabSkipsFoldedSections},
        {"keys_after_the_csv_export", keysAfterTheCsvExport},
        {"keys_after_saving_a_preset_by_keyboard", keysAfterSavingAPresetByKeyboard},
        {"firmware_suggestion_by_keyboard", firmwareSuggestionByKeyboard},
        {"groups_palette_by_arrows", groupsPaletteByArrows},
        {"card_menu_switch_keeps_the_menu_open", cardMenuSwitchKeepsTheMenuOpen},
        {"range_typed_with_separators", rangeTypedWithSeparators},
        {"back_to_groups", backFromDevices},
        {"group_cell_opens_another_group", groupCellChangesGroup},
        {"filter_by_model_and_its_chip", filterByModelAndChip},
        {"sort_by_hashrate_descending", sortByHashrateDescending},
        {"group_by_model_and_jump", groupByModelAndJump},
        {"view_types_and_cell_size", viewTypesAndCellSize},
        {"column_dragged_in_columns_menu", columnDragged},
        {"columns_menu_from_control_panel", columnsFromControlPanel},
        {"power_filter_typed_by_keyboard", powerFilterTypedByKeyboard},
        {"model_filter_by_keys", modelFilterByKeys},
        {"row_menu_by_keys", rowMenuByKeys},
        {"sort_grouping_and_jump_by_keys", sortGroupingAndJumpByKeys},
        {"view_and_columns_by_keys", viewAndColumnsByKeys},
        {"one_menu_at_a_time_and_a_click_after_escape", oneMenuAtATimeAndAClickAfterEscape},
        // Before the reboots, whose notifications would lie over the rows' lock tags.
        {"lock_tag_unlocks_an_antminer", lockTagUnlocks},
        {"palette_reboots_selected_devices", paletteRebootsSelected},
        {"row_menu_reboots_a_device", rowMenuReboots},
        {"operations_list_the_finished_reboot", operationsListTheFinishedReboot, true},
        {"failed_entry_details_show_at_once", failedEntryDetailsShowAtOnce},
        {"answered_question_lets_the_click_through", answeredQuestionLetsTheClickThrough},
        {"answered_question_gives_back_the_keyboard", answeredQuestionGivesBackTheKeyboard},
        {"dropped_group_file_imports", droppedGroupFileImports},
        {"dropped_text_names_its_unreadable_lines", droppedTextNamesItsUnreadableLines},
        {"picked_group_file_imports", pickedGroupFileImports},
        {"install_firmware_from_a_picked_folder", installFirmwareFromPickedFolder},
        {"row_menu_changes_pools", rowMenuChangesPools},
        {"presets_centre_saves_renames_deletes", presetsCentre},
        {"logs_gear_opens_logs_tab", logsGearOpensLogsTab},
        {"footer_version_opens_release_notes", footerVersionOpensReleaseNotes},
        {"escape_from_palette_keeps_the_list", escapeFromPaletteKeepsTheList},
        {"row_menus_open_again", rowMenusOpenAgain},
        {"live_theme_scale_language", liveAppearance},
        {"task_history_group_menu_filters", taskHistoryGroupMenuFilters},
        {"task_history_group_menu_offers_a_group_once", taskHistoryGroupMenuOffersAGroupOnce},
        {"device_panel_period_menu", devicePanelPeriodMenu},
        {"device_panel_keeps_the_keyboard", devicePanelKeepsTheKeyboard},
        // After the device journeys: new time-outs renew every device's client.
        {"settings_each_tab_and_save", settingsSaved},
        {"settings_cancel_changes_nothing", settingsCancelled},
        // Last: it leaves the window without groups.
        {"application_reset_from_settings", applicationReset},
    };
    return all;
}
