// The journeys over a group's device list: its menus, the keyboard in them, its views and columns,
// the commands palette and the tasks its menus and dialogs run on the emulated devices.

#include "emulator_process.h"
#include "journey_app.h"
#include "journey_fleet.h"
#include "journey_screens.h"
#include "journey_steps.h"
#include "journeys.h"
#include "models/farm/farm.h"
#include "models/settings/app_settings.h"
#include "runtime/device_ip_address.h"
#include "screen_journeys.h"
#include "test_event_loop.h"
#include "util/enum_names.h"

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
using namespace journey_screens;

namespace {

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

void headerMenuStaysOpen(JourneyApp &app, const QString &trigger, const QString &what)
{
    atDevices(app);
    menuStaysOpen(app, middleOf(app.state(), trigger), what, devicesRefresh);
}

} // namespace

void devices_screen_journeys::groupMenuOfDevices(JourneyApp &app)
{
    headerMenuStaysOpen(app, QStringLiteral("miners_list.header.group_menu"),
                        QStringLiteral("the header group menu"));
}

void devices_screen_journeys::viewMenu(JourneyApp &app)
{
    headerMenuStaysOpen(app, QStringLiteral("miners_list.header.view"), QStringLiteral("the view menu"));
}

void devices_screen_journeys::filterMenu(JourneyApp &app)
{
    headerMenuStaysOpen(app, QStringLiteral("miners_list.header.filter"), QStringLiteral("the filter menu"));
}

void devices_screen_journeys::selectAllDevicesAndRescan(JourneyApp &app)
{
    atDevices(app);
    app.key(QStringLiteral("ctrl+a"));
    rescanSelection(app, journey_fleet::emulatedAddresses());
}

void devices_screen_journeys::selectOneDeviceAndRescan(JourneyApp &app)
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
void devices_screen_journeys::quickCtrlClicksSelectTwoRows(JourneyApp &app)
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

namespace {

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

} // namespace

// The groups' command palette, over the groups selected by Ctrl+A.
void devices_screen_journeys::commandPalette(JourneyApp &app)
{
    typeAfter(app, selectAllGroups, QStringLiteral("ctrl+p"), QStringLiteral("groups"), {},
              QStringLiteral("the command palette"), [](const WindowState &before, const WindowState &now) {
                  return now.dialogOpen() && commandsListed(now) > 0 &&
                         commandsListed(now) < commandsListed(before);
              });
}

namespace {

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

} // namespace

// Ctrl+P over three selected devices, "reb" typed and Enter: the confirmed reboot reaches each.
void devices_screen_journeys::paletteRebootsSelected(JourneyApp &app)
{
    atDevices(app);
    const QStringList chosen = journey_fleet::emulatedAddresses(FirmwareVendorEnum::bitmain) +
                               journey_fleet::emulatedAddresses(FirmwareVendorEnum::canaan).mid(0, 1);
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
// alone is rebooted, and the keyboard reaches the card of the finished task.
void devices_screen_journeys::rowMenuReboots(JourneyApp &app)
{
    atDevices(app);
    const QString address = journey_fleet::emulatedAddresses(FirmwareVendorEnum::kelvo).last();
    const QString cards = QStringLiteral("notification-layer");
    const auto finished = [&](const WindowState &state) {
        return state.textsInside(cards).filter(QStringLiteral("completed")).size();
    };
    app.waitFor(
        QStringLiteral("the cards of earlier tasks gone"),
        [&](const WindowState &state) { return finished(state) == 0; }, 20s);
    const qsizetype from = trafficLines();
    app.click(WindowState::partRect(needRow(app.state(), address), "menu").center());
    clickWhenShown(app, QStringLiteral("reboot"), QStringLiteral("the row menu"));
    clickWhenShown(app, QStringLiteral("confirm"), QStringLiteral("the confirmation of the reboot"));
    waitForReboots(app, {address}, from);
    // The finished task's card is reached by the next Tab, and its Details opens the history.
    app.waitFor(
        QStringLiteral("the card of the finished reboot"),
        [&](const WindowState &state) { return finished(state) > 0; }, 30s);
    app.key(QStringLiteral("Tab"));
    app.waitFor(
        QStringLiteral("the keyboard on the card's Details button"),
        [&](const WindowState &state) {
            return state.focusName() == QLatin1String("details") && state.focusInside(cards);
        },
        5s);
    app.shoot(QStringLiteral("finished_reboot_card_by_keyboard"));
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the task history opened from the card"),
        [](const WindowState &state) { return state.shows(QStringLiteral("task-history")); }, 10s);
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the drawer closed by Escape"),
        [](const WindowState &state) { return !state.shows(QStringLiteral("task-history")); }, 10s);
}

// Rows' menus opened and closed in turn, the same row's twice running: each click opens one.
void devices_screen_journeys::rowMenusOpenAgain(JourneyApp &app)
{
    atDevices(app);
    const QStringList rows = journey_fleet::emulatedAddresses(FirmwareVendorEnum::bitmain);
    for (const QString &address : {rows[0], rows[0], rows[1], rows[0]}) {
        app.click(WindowState::partRect(needRow(app.state(), address), "menu").center());
        app.waitFor(
            QStringLiteral("the menu of %1").arg(address),
            [](const WindowState &state) { return state.popup(); }, 5s);
        closeMenu(app);
    }
}

namespace {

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
    const QString address = journey_fleet::emulatedAddresses(FirmwareVendorEnum::bitmain).first();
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

} // namespace

void devices_screen_journeys::installFirmwareFromPickedFolder(JourneyApp &app)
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
void devices_screen_journeys::lockTagUnlocks(JourneyApp &app)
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
    const QString antminers = enumNameText(FirmwareVendorEnum::bitmain); // the family's section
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
void devices_screen_journeys::groupCellChangesGroup(JourneyApp &app)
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
void devices_screen_journeys::escapeFromPaletteKeepsTheList(JourneyApp &app)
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

void devices_screen_journeys::searchDevices(JourneyApp &app)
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

void devices_screen_journeys::escapeInPopoverOfDialog(JourneyApp &app)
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
    // The first range's menu, which every group has (the menu of this computer's networks is
    // there only on a computer with a network besides loopback).
    const auto rangeMenu = [](const WindowState &now) {
        return now.widget(QStringLiteral("range-menu"), QStringLiteral("range-row1"));
    };
    state = app.waitFor(QStringLiteral("the group editor with its first range's menu"),
                        [&](const WindowState &now) { return now.dialogOpen() && rangeMenu(now); });
    app.click(WindowState::rectOf(*rangeMenu(state)).center());
    app.waitFor(
        QStringLiteral("the first range's menu"),
        [](const WindowState &now) { return now.popupText(QStringLiteral("Rename")); }, 5s);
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

void devices_screen_journeys::backFromDevices(JourneyApp &app)
{
    backToGroups(app);
    openGroup(app, emulatedGroup, "open");
    app.click(middleOf(app.state(), backButton));
    app.waitFor(QStringLiteral("the groups screen with both cards"), [](const WindowState &state) {
        return state.shows(groupsScreen) && !state.shows(devicesScreen) && state.card(simulatedGroup) &&
               state.card(emulatedGroup);
    });
}

namespace {

// The list menus. Each leaves the list as it found it: plain view, no filter, ordering or grouping.
const QString viewButton = QStringLiteral("miners_list.header.view");

const QString clearModifiers = QStringLiteral("miners_list.header.clear_filters");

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

} // namespace

void devices_screen_journeys::filterByModelAndChip(JourneyApp &app)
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

namespace {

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

} // namespace

// Every device chosen, so that no family's section of the unlock dialog opens unfolded; Tab
// goes round the dialog and never onto a field of a folded section.
void devices_screen_journeys::unlockTabSkipsFoldedSections(JourneyApp &app)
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
void devices_screen_journeys::keysAfterTheCsvExport(JourneyApp &app)
{
    atDevices(app);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("devices.csv"));
    app.click(middleOf(app.state(), QStringLiteral("network_groups.range_export")));
    clickWhenShown(app, QStringLiteral("export-devices"), QStringLiteral("the export dialog"));
    typeIntoFileDialog(app, path);
    app.waitFor(
        QStringLiteral("%1 written").arg(path),
        [&](const WindowState &) { return QFileInfo(path).size() > 0; }, 10s);
    devicesKeepTheKeyboard(app, QStringLiteral("the CSV export"));
}

// A filter saved as a preset by keyboard alone (its name typed, Tab to the save button, Enter):
// the list takes the keys at once.
void devices_screen_journeys::keysAfterSavingAPresetByKeyboard(JourneyApp &app)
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
void devices_screen_journeys::firmwareSuggestionByKeyboard(JourneyApp &app)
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

// View, Sort: descending stays open; Hash rate from its group's page closes the menu and
// reorders the list.
void devices_screen_journeys::sortByHashrateDescending(JourneyApp &app)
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

namespace {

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

} // namespace

// View, Grouping, Model: groups in the models' order; the last one's row in a header's jump menu
// closes the menu and brings that group into view.
void devices_screen_journeys::groupByModelAndJump(JourneyApp &app)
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
    // Groups follow the models' names as the titles show them ("Antminer S19" before
    // "Antminer S19 XP"), then the model texts as the devices report them, tags included
    // ("Antminer S19#Braiins" before "Antminer S19#Stock"), by UTF-16 code units.
    const auto reported = [](const QString &title) {
        const qsizetype tags =
            title.endsWith(QLatin1Char(')')) ? title.lastIndexOf(QStringLiteral(" (")) : -1;
        if (tags < 0)
            return title;
        return title.left(tags) + QLatin1Char('#') +
               title.mid(tags + 2).chopped(1).replace(QStringLiteral(", "), QStringLiteral("#"));
    };
    const auto before = [&](const QString &a, const QString &b) {
        const int byName = QString::compare(reported(a).section(QLatin1Char('#'), 0, 0),
                                            reported(b).section(QLatin1Char('#'), 0, 0));
        return byName != 0 ? byName < 0 : QString::compare(reported(a), reported(b)) < 0;
    };
    for (qsizetype i = 1; i < titles.size(); ++i)
        check(before(titles[i - 1], titles[i]), QStringLiteral("the groups by model are not in order: %1")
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

namespace {

// The view type and cell size in the dialog state file.
QString storedView(const JourneyApp &app, const char *key)
{
    const Json stored = app.dataFile(QStringLiteral("defaults.json"));
    return stored.is_object() && stored.contains(key) && stored.at(key).is_string()
               ? stored.at(key).get<QString>()
               : QString();
}

} // namespace

// View, Compact, then Overview and its cell size: each stored, the menu open throughout.
void devices_screen_journeys::viewTypesAndCellSize(JourneyApp &app)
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

namespace {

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

} // namespace

// View, Columns: the fan speed dragged by its handle above the serial lands just before it;
// Reset puts it back and keeps the menu open.
void devices_screen_journeys::columnDragged(JourneyApp &app)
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

namespace {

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

} // namespace

// The bottom toolbar's columns button: the menu opens above it as tall as its rows, or as the
// room above the button when they do not fit; the wheel brings a hidden column's row near the
// bottom into view, and a click on it shows the column in the list and another hides it again,
// the menu open throughout; Escape closes it.
void devices_screen_journeys::columnsFromControlPanel(JourneyApp &app)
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

namespace {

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

} // namespace

// Filter, Power by arrows and Enter: the number takes the keys (Ctrl+A selects its text, not the
// devices), the comparison and Apply are reached by Tab. Enter on the filter's chip then opens its
// editor with the keyboard in it, and Escape gives the keyboard back to the chip.
void devices_screen_journeys::powerFilterTypedByKeyboard(JourneyApp &app)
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
void devices_screen_journeys::modelFilterByKeys(JourneyApp &app)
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
void devices_screen_journeys::rowMenuByKeys(JourneyApp &app)
{
    atDevices(app);
    const QString address = journey_fleet::emulatedAddresses(FirmwareVendorEnum::bitmain).first();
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
void devices_screen_journeys::sortGroupingAndJumpByKeys(JourneyApp &app)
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
void devices_screen_journeys::viewAndColumnsByKeys(JourneyApp &app)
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

namespace {

// The open menus, whatever their kind.
int menusOpen(const WindowState &state)
{
    return int(std::ranges::count_if(state.json().at("windows"), [](const Json &window) {
        const std::string kind = window.value("kind", std::string());
        return kind == "menu" || kind == "popup";
    }));
}

} // namespace

// One menu at a time: with a row's menu open, a click on another row's ⋮ only closes it, and the
// next click on a ⋮ opens that row's menu alone. A Ctrl+click at once after Escape closed the filter menu
// selects a row.
void devices_screen_journeys::oneMenuAtATimeAndAClickAfterEscape(JourneyApp &app)
{
    atDevices(app);
    // A lower row's menu first: it never lies over the first row's ⋮.
    const QStringList rows = journey_fleet::emulatedAddresses(FirmwareVendorEnum::bitmain);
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

namespace {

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
    FirmwareVendorEnum family;
    ReportedPools (*reported)(const QString &address);
    bool restarts;
};

const PoolFamily poolFamilies[] = {
    {FirmwareVendorEnum::bitmain, cgminerPools, false},
    {FirmwareVendorEnum::microBt, cgminerPools, true},
    {FirmwareVendorEnum::kelvo, kelvoPools, true},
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

} // namespace

// An Antminer's, a WhatsMiner's and a Kelvo device's row menu each change the first pool to a new
// URL and the worker "rig{ip4}": each device then reports that URL and the worker expanded for it,
// its other pools as they were; the devices whose family takes new pools by a restart of the
// mining program were restarted, the others neither restarted nor rebooted.
void devices_screen_journeys::rowMenuChangesPools(JourneyApp &app)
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

// The pool dialog's presets chooser by keys: Down steps from the menu onto its first preset and on
// to the next, not onto the list's scroll area, and Enter loads the preset.
void devices_screen_journeys::poolPresetsChooserByKeys(JourneyApp &app)
{
    atDevices(app);
    openPoolChange(app, poolDevice(poolFamilies[0]));
    const QString chooser = QStringLiteral("preset-chooser");
    const WindowState dialog = app.waitFor(
        QStringLiteral("the pool dialog's presets chooser"),
        [&](const WindowState &state) { return state.dialogOpen() && state.field(chooser); }, 10s);
    app.click(WindowState::rectOf(*dialog.field(chooser)).center());
    const QString what = QStringLiteral("the pool presets menu");
    app.waitFor(
        what + QStringLiteral(" open"),
        [](const WindowState &state) {
            return state.popup() && state.shows(QStringLiteral("pool-presets-menu"));
        },
        10s);
    // Each Down on another preset: the seeded two, in the menu's order.
    QStringList stepped;
    for (int press = 0; press < 2; ++press) {
        const WindowState state = keyInMenu(app, QStringLiteral("Down"), what);
        const QString name = state.focusName();
        check(name.startsWith(QStringLiteral("preset:")) && !stepped.contains(name.mid(7)),
              QStringLiteral("Down put the keyboard on \"%1\" (%2), not on another preset")
                  .arg(name, state.focusClass()));
        stepped << name.mid(7);
    }
    app.shoot(QStringLiteral("pool_presets_chooser_by_keys"));
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the menu closed and the chooser reading %1").arg(stepped.back()),
        [&](const WindowState &state) {
            const Json *field = state.field(chooser);
            return !state.popup() && field && WindowState::textOf(*field) == stepped.back();
        },
        10s);
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the pool dialog closed"),
        [](const WindowState &state) { return !state.dialogOpen(); }, 10s);
}

// The row menu's pages by arrows, from a row low in the list whose menu opens above it: Right on
// "Firmware" opens its page in the menu's place (on the same side of the row, its edges where the
// menu's were), Left on the page goes back with the keyboard on "Firmware" again.
void devices_screen_journeys::rowMenuPagesByArrows(JourneyApp &app)
{
    atDevices(app);
    const QString firmware = QStringLiteral("category-firmware");
    const QString what = QStringLiteral("the row menu");
    const auto menuPlace = [&](const WindowState &state) {
        return state.popup() ? WindowState::rectOf(*state.popup()) : QRect();
    };
    // The lowest row in view whose menu leads to a Firmware page.
    QStringList addresses;
    const WindowState list = app.state();
    for (const Json *row : list.rows(devicesList))
        if (listRect(list, devicesList).contains(WindowState::partRect(*row, "menu")))
            addresses.prepend(row->at("key").get<QString>());
    std::optional<WindowState> first;
    QRect button;
    for (const QString &address : addresses) {
        if (first)
            break;
        button = WindowState::partRect(needRow(app.state(), address), "menu");
        app.click(button.center());
        const WindowState opened = waitForRest(app, what + QStringLiteral(" of ") + address, menuPlace);
        if (opened.shows(firmware))
            first = opened;
        else
            escapeClosesMenu(app, what);
    }
    check(first.has_value(), QStringLiteral("no row menu in view leads to a Firmware page"));
    stepTo(app, QStringLiteral("Down"), firmware, what);
    app.key(QStringLiteral("Right"));
    const WindowState page =
        waitForRest(app, QStringLiteral("the Firmware page"), [&](const WindowState &state) {
            return state.shows(firmware) ? QRect() : menuPlace(state);
        });
    app.shoot(QStringLiteral("row_menu_firmware_page"));
    const QRect before = menuPlace(*first);
    const QRect after = menuPlace(page);
    const bool above = before.center().y() < button.top();
    const bool sameSide =
        above ? std::abs(after.bottom() - before.bottom()) <= 8 : std::abs(after.top() - before.top()) <= 8;
    const bool sameEdge =
        std::abs(after.left() - before.left()) <= 8 || std::abs(after.right() - before.right()) <= 8;
    check(sameSide && sameEdge,
          QStringLiteral("the Firmware page opened at (%1, %2) %3 × %4, the menu was at (%5, %6) %7 × %8")
              .arg(after.x())
              .arg(after.y())
              .arg(after.width())
              .arg(after.height())
              .arg(before.x())
              .arg(before.y())
              .arg(before.width())
              .arg(before.height()));
    app.key(QStringLiteral("Left"));
    app.waitFor(
        QStringLiteral("the first page again with the keyboard on Firmware"),
        [&](const WindowState &state) { return state.popup() && state.focusInside(firmware); }, 5s);
    escapeClosesMenu(app, what);
}

// The presets centre and the settings, opened from the header over the device list and closed:
// the list's keys work at once, with no click in the list first.
void devices_screen_journeys::keysAfterTheHeaderDialogs(JourneyApp &app)
{
    atDevices(app);
    for (const auto &[button, what] :
         {std::pair{QStringLiteral("app_screen.header.presets"), QStringLiteral("the presets centre")},
          std::pair{QStringLiteral("settings_dialog.title"), QStringLiteral("the settings")}}) {
        app.click(middleOf(app.state(), button));
        app.waitFor(
            what + QStringLiteral(" open"), [](const WindowState &state) { return state.dialogOpen(); }, 10s);
        testing_support::spin(500ms); // its coming in
        app.key(QStringLiteral("Escape"));
        devicesKeepTheKeyboard(app, what);
    }
}
