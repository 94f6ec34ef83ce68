// The journeys over the groups screen: its cards, their menus, the palette, the group editor and
// the import of groups.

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

// The tasks the statistics of the groups and of the device list run.
const QString groupScan = QStringLiteral("Discover Miners");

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

} // namespace

void groups_screen_journeys::openByButton(JourneyApp &app)
{
    backToGroups(app);
    watchTicks(app, simulatedGroup, 3);
    openGroup(app, simulatedGroup, "open");
}

void groups_screen_journeys::openByTitle(JourneyApp &app)
{
    backToGroups(app);
    watchTicks(app, simulatedGroup, 3);
    openGroup(app, simulatedGroup, "title");
}

void groups_screen_journeys::checkboxShowsActionBar(JourneyApp &app)
{
    backToGroups(app);
    const WindowState state = app.state();
    app.click(cardPart(state, simulatedGroup, "checkbox"));
    waitForSelection(app, 1);
    check(app.state().shows(groupsScreen), QStringLiteral("the checkbox opened the group"));
}

void groups_screen_journeys::selectAllAndRescan(JourneyApp &app)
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

void groups_screen_journeys::cardMenuStaysOpen(JourneyApp &app)
{
    backToGroups(app);
    const WindowState state = app.state();
    menuStaysOpen(app, cardPart(state, emulatedGroup, "menu"), QStringLiteral("the card menu"), groupScan);
}

namespace {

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

} // namespace

void groups_screen_journeys::refreshIntervalMenu(JourneyApp &app)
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

// The groups' palette by its footer's keys: Down three times from the first command is the
// merge, which Enter opens in the group editor.
void groups_screen_journeys::groupsPaletteByArrows(JourneyApp &app)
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

namespace {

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

} // namespace

// The card menu's "Scan automatically" switch flipped twice: the menu stays open under the
// pointer, and the group's stored switch follows each flip.
void groups_screen_journeys::cardMenuSwitchKeepsTheMenuOpen(JourneyApp &app)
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

namespace {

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

} // namespace

namespace {

// Opens the editor of a new group and puts the keyboard in the first box of its first range
// row by one Tab from the description; returns the row's name.
QString firstRangeRowOfNewGroup(JourneyApp &app)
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
    return row;
}

void waitForBoxes(JourneyApp &app, const QString &row, const QStringList &expected)
{
    app.waitFor(
        QStringLiteral("the boxes reading %1").arg(expected.join(QLatin1Char('|'))),
        [&](const WindowState &state) { return rangeTexts(state, row) == expected; }, 5s);
}

// The stored group of this name, or null.
Json storedGroup(const JourneyApp &app, const QString &group)
{
    const Json stored = app.dataFile(QStringLiteral("farms.json"));
    if (stored.is_object() && stored.value("farms", Json()).is_array())
        for (const Json &farm : stored.at("farms"))
            if (farm.value("name", Json()).get<QString>() == group)
                return farm;
    return nullptr;
}

} // namespace

// A new group's first range typed after one Tab from the description, "127.142.1.1-" then "-90":
// each separator submits its box, so 90 ends the range in the last box.
void groups_screen_journeys::rangeTypedWithSeparators(JourneyApp &app)
{
    const QString row = firstRangeRowOfNewGroup(app);
    app.type(QStringLiteral("127.142.1.1-"));
    app.key(QStringLiteral("minus")); // xdotool would read a leading "-" as an option
    app.type(QStringLiteral("90"));
    waitForBoxes(app, row, {"127", "142", "1", "1", "", "90"});
    app.shoot(QStringLiteral("range_typed_with_separators"));
    backToGroups(app);
}

// A whole range typed as it is written, both addresses in full, in the emulated fleet's /16:
// the row reads the 30 addresses from .1 to .30, the group stores them, and its first scan finds
// the emulated devices among them and no other.
void groups_screen_journeys::wholeRangeTyped(JourneyApp &app)
{
    const QString row = firstRangeRowOfNewGroup(app);
    const QStringList network = journey_fleet::emulatedAddresses().front().split(QLatin1Char('.')).mid(0, 2);
    const QString prefix = network.join(QLatin1Char('.')) + QStringLiteral(".0.");
    app.type(prefix + QStringLiteral("1-") + prefix + QStringLiteral("30"));
    waitForBoxes(app, row, network + QStringList{"0", "1", "0", "30"});
    app.waitFor(
        QStringLiteral("the row counting 30 addresses"),
        [&](const WindowState &state) {
            return state.textsInside(row).contains(QStringLiteral("30 addresses"));
        },
        5s);
    app.shoot(QStringLiteral("whole_range_typed"));

    const QString group = QStringLiteral("Typed in full");
    const WindowState editor = app.state();
    app.click(WindowState::rectOf(
                  need(editor.field(QStringLiteral("group-name")), QStringLiteral("the name field")))
                  .center());
    app.type(group);
    clickWhenShown(app, QStringLiteral("save-group"), QStringLiteral("the save button"));
    int inRange = 0;
    for (const QString &address : journey_fleet::emulatedAddresses())
        inRange += address.startsWith(prefix) && address.section(QLatin1Char('.'), 3).toInt() <= 30;
    app.waitFor(
        QStringLiteral("%1 stored over %2 1 to 30, scanned with %3 devices found")
            .arg(group, prefix)
            .arg(inRange),
        [&](const WindowState &) {
            const Json stored = storedGroup(app, group);
            if (!stored.is_object() || stored.at("ranges").size() != 1)
                return false;
            const Json &range = stored.at("ranges").front();
            const Json summary = stored.value("summary", Json());
            return range.at("start").at("address").get<QString>() == prefix + QStringLiteral("1") &&
                   range.at("end").at("address").get<QString>() == prefix + QStringLiteral("30") &&
                   summary.is_object() && summary.value("deviceCount", -1) == inRange;
        },
        60s);
    backToGroups(app);
}

namespace {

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

} // namespace

// A group file dropped onto the groups screen: the import dialog opens with it, and Import
// lists its group.
void groups_screen_journeys::droppedGroupFileImports(JourneyApp &app)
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
void groups_screen_journeys::droppedTextNamesItsUnreadableLines(JourneyApp &app)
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
void groups_screen_journeys::pickedGroupFileImports(JourneyApp &app)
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
