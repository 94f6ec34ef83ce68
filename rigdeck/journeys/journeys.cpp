#include "journeys.h"

#include "journey_app.h"
#include "journey_fleet.h"
#include "test_event_loop.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace std::chrono_literals;
using journey_fleet::emulatedGroup;
using journey_fleet::simulatedGroup;

namespace {

const QString groupsScreen = QStringLiteral("network_groups_screen");
const QString devicesScreen = QStringLiteral("miners_list_screen");
const QString groupsList = QStringLiteral("network_groups_list");
const QString devicesList = QStringLiteral("standard-list");
const QString backButton = QStringLiteral("miners_list.header.back");
// The count of the selection, on the groups screen's action bar and the device list's panel.
const QString selectionBar = QStringLiteral("miners_list.action_control.selected");

[[noreturn]] void fail(const QString &what)
{
    throw JourneyFailure(what.toStdString());
}

void check(bool holds, const QString &what)
{
    if (!holds)
        fail(what);
}

const Json &need(const Json *found, const QString &what)
{
    if (!found)
        fail(what + QStringLiteral(" is not on the screen"));
    return *found;
}

// The middle of a part of a group's card ("title", "checkbox", "open", "menu").
QPoint cardPart(const WindowState &state, const QString &group, const char *part)
{
    return WindowState::partRect(need(state.card(group), group), part).center();
}

// The middle of the widget of this name.
QPoint middleOf(const WindowState &state, const QString &name)
{
    return WindowState::rectOf(need(state.widget(name), name)).center();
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

// Closes the open menu as a person does: a click outside it, on the footer's copyright line,
// which does nothing else. (Escape is no way out of a menu that leaves the keyboard where it is.)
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
    const QRect place = WindowState::rectOf(*opened.popup());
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

// The emulated devices that were sent a request whose first line names `what`, among the
// requests after the first `from` lines of the emulator's traffic log.
QSet<QString> devicesAsked(const QString &what, qsizetype from = 0)
{
    QFile file(journey_fleet::trafficLog());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::map<int, QString> deviceOf;
    QSet<QString> asked;
    qsizetype line = 0;
    while (!file.atEnd()) {
        const Json entry = Json::parse(file.readLine().toStdString(), nullptr, false);
        if (!entry.is_object())
            break; // a line still being written
        const int connection = entry.value("connection", 0);
        if (entry.contains("device"))
            deviceOf[connection] = entry.at("device").get<QString>();
        else if (line >= from) {
            const QByteArray request = QByteArray::fromBase64(entry.value("request", std::string()).c_str());
            if (request.left(request.indexOf('\n')).contains(what.toLatin1()))
                asked.insert(deviceOf[connection]);
        }
        ++line;
    }
    return asked;
}

qsizetype trafficLines()
{
    QFile file(journey_fleet::trafficLog());
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
}

// Waits for the emulator to have been asked to reboot exactly `devices` since `from`.
void waitForReboots(JourneyApp &app, const QStringList &devices, qsizetype from)
{
    const QSet<QString> expected(devices.begin(), devices.end());
    app.waitFor(
        QStringLiteral("the emulator asked to reboot %1").arg(devices.join(QStringLiteral(", "))),
        [&](const WindowState &) { return devicesAsked(QStringLiteral("reboot"), from) == expected; }, 30s);
}

// Clicks the control of this name in what is open, once it shows.
void clickWhenShown(JourneyApp &app, const QString &name, const QString &what)
{
    const WindowState state = app.waitFor(
        what, [&](const WindowState &now) { return now.widget(name) != nullptr; }, 10s);
    app.click(middleOf(state, name));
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
    app.key(QStringLiteral("ctrl+p"));
    app.waitFor(
        QStringLiteral("the command palette with the keyboard in its field"),
        [](const WindowState &state) {
            return state.dialogOpen() && state.focusClass() == QLatin1String("QLineEdit");
        },
        5s);
    app.type(QStringLiteral("reb"));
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

void searchDevices(JourneyApp &app)
{
    const QString address = QStringLiteral("127.97.0.3");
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
    app.click(WindowState::rectOf(need(app.state().field(sendTimeout), sendTimeout)).center());
    app.key(QStringLiteral("ctrl+a"));
    app.type(text);
    app.waitFor(
        QStringLiteral("the send time-out reading %1").arg(text),
        [&](const WindowState &state) { return sendTimeoutText(state) == text; }, 5s);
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
    QRect last;
    const WindowState opened = app.waitFor(
        QStringLiteral("the logs panel open with its gear at rest"),
        [&](const WindowState &state) {
            const QRect place = state.shows(gear) ? WindowState::rectOf(*state.widget(gear)) : QRect();
            return !place.isNull() && std::exchange(last, place) == place;
        },
        10s);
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
        {"command_palette_filters", commandPalette},
        {"search_finds_devices", searchDevices},
        {"escape_closes_only_the_popover", escapeInPopoverOfDialog},
        {"back_to_groups", backFromDevices},
        {"group_cell_opens_another_group", groupCellChangesGroup},
        // Before the reboots, whose notifications would lie over the rows' lock tags.
        {"lock_tag_unlocks_an_antminer", lockTagUnlocks},
        {"palette_reboots_selected_devices", paletteRebootsSelected},
        {"row_menu_reboots_a_device", rowMenuReboots},
        {"operations_list_the_finished_reboot", operationsListTheFinishedReboot},
        {"logs_gear_opens_logs_tab", logsGearOpensLogsTab},
        {"footer_version_opens_release_notes", footerVersionOpensReleaseNotes},
        // After the device journeys: new time-outs renew every device's client.
        {"settings_each_tab_and_save", settingsSaved},
        {"settings_cancel_changes_nothing", settingsCancelled},
    };
    return all;
}
