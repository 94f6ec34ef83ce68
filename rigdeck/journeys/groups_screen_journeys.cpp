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

// In the group editor as it opens, puts the keyboard in the first box of its first range row by
// one Tab from the description; returns the row's name.
QString tabIntoFirstRangeRow(JourneyApp &app, const QString &editorShown)
{
    const QString description = QStringLiteral("group-description");
    const WindowState editor = app.waitFor(
        editorShown, [&](const WindowState &state) { return state.dialogOpen() && state.field(description); },
        10s);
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

// The first range row of a new group's editor, with the keyboard (tabIntoFirstRangeRow).
QString firstRangeRowOfNewGroup(JourneyApp &app)
{
    backToGroups(app);
    app.click(middleOf(app.state(), QStringLiteral("network_groups.new")));
    return tabIntoFirstRangeRow(app, QStringLiteral("the group editor"));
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

namespace {

// The stored range of this group, as "start..end", or "" while it is not stored with one range.
QString storedRangeOf(const JourneyApp &app, const QString &group)
{
    const Json stored = storedGroup(app, group);
    if (!stored.is_object() || stored.at("ranges").size() != 1)
        return {};
    const Json &range = stored.at("ranges").front();
    return range.at("start").at("address").get<QString>() + QStringLiteral("..") +
           range.at("end").at("address").get<QString>();
}

// Names the group in the open editor and saves it.
void nameAndSave(JourneyApp &app, const QString &group)
{
    const WindowState editor = app.state();
    app.click(WindowState::rectOf(
                  need(editor.field(QStringLiteral("group-name")), QStringLiteral("the name field")))
                  .center());
    app.key(QStringLiteral("ctrl+a"));
    app.type(group);
    clickWhenShown(app, QStringLiteral("save-group"), QStringLiteral("the save button"));
    app.waitFor(
        QStringLiteral("the editor closed"), [](const WindowState &state) { return !state.dialogOpen(); },
        10s);
}

// Saves the open editor's group as `group` and waits for it stored over the one range `stored`
// ("start..end").
void saveAs(JourneyApp &app, const QString &group, const QString &stored)
{
    nameAndSave(app, group);
    app.waitFor(
        QStringLiteral("%1 stored over %2").arg(group, stored),
        [&](const WindowState &) { return storedRangeOf(app, group) == stored; }, 10s);
}

const QString shortTypedGroup = QStringLiteral("Short typed");

QString rectText(const QRect &rect)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

// A short range typed into a new group's first row after one Tab from the description,
// "127.162.1.1-5": the "-" takes the 5 to the end's last box, as the same text pasted reads, and
// the group is stored with the five addresses.
void groups_screen_journeys::shortRangeTyped(JourneyApp &app)
{
    const QString row = firstRangeRowOfNewGroup(app);
    app.type(QStringLiteral("127.162.1.1-5"));
    waitForBoxes(app, row, {"127", "162", "1", "1", "", "5"});
    app.waitFor(
        QStringLiteral("the row counting 5 addresses"),
        [&](const WindowState &state) {
            return state.textsInside(row).contains(QStringLiteral("5 addresses"));
        },
        5s);
    app.shoot(QStringLiteral("short_range_typed"));
    saveAs(app, shortTypedGroup, QStringLiteral("127.162.1.1..127.162.1.5"));
}

namespace {

// The first range row of the editor of `group`, opened from its card's menu, with the keyboard
// (tabIntoFirstRangeRow): the first box's stored text is selected.
QString firstRangeRowOfStoredGroup(JourneyApp &app, const QString &group)
{
    backToGroups(app);
    app.click(cardPart(app.state(), group, "menu"));
    clickWhenShown(app, QStringLiteral("network_groups.range_edit_menu"),
                   QStringLiteral("the card menu's edit"));
    return tabIntoFirstRangeRow(app, QStringLiteral("the editor of %1").arg(group));
}

} // namespace

// A whole range typed over the stored one, whose first part has three digits: each full box
// moves on and the '.' after it does nothing more, so the boxes read the range typed, and the
// group stores it. Then an end in another network typed over it is refused under the row, the
// message wrapped within the dialog so that all of it is read.
void groups_screen_journeys::storedRangeTypedOver(JourneyApp &app)
{
    const QString group = QStringLiteral("Typed over");
    QString row = firstRangeRowOfNewGroup(app);
    app.type(QStringLiteral("127.161.1.1-1.9"));
    waitForBoxes(app, row, {"127", "161", "1", "1", "1", "9"});
    saveAs(app, group, QStringLiteral("127.161.1.1..127.161.1.9"));

    row = firstRangeRowOfStoredGroup(app, group);
    app.type(QStringLiteral("127.161.1.1-127.161.7.3"));
    waitForBoxes(app, row, {"127", "161", "1", "1", "7", "3"});
    app.shoot(QStringLiteral("stored_range_typed_over"));
    saveAs(app, group, QStringLiteral("127.161.1.1..127.161.7.3"));

    row = firstRangeRowOfStoredGroup(app, group);
    app.type(QStringLiteral("127.161.1.1-10.0.0.5"));
    const QString message =
        QStringLiteral("127.161.1.1-10.0. does not end in the start's network 127.161.x.x: an IP range holds "
                       "addresses of one /16 network");
    const WindowState refused = app.waitFor(
        QStringLiteral("the refusal under the row"),
        [&](const WindowState &state) {
            const Json *error = state.widget(QStringLiteral("range-error"), row);
            return error && WindowState::textOf(*error) == message;
        },
        5s);
    app.shoot(QStringLiteral("typed_end_refused"));
    const QRect error = WindowState::rectOf(*refused.widget(QStringLiteral("range-error"), row));
    const QRect dialog =
        WindowState::rectOf(need(refused.widget(QStringLiteral("dialog-box")), QStringLiteral("the dialog")));
    const QRect rowRect = WindowState::rectOf(*refused.widget(row));
    check(dialog.contains(error) && rowRect.contains(error),
          QStringLiteral("the message %1 lies outside its row %2 or the dialog %3")
              .arg(rectText(error), rectText(rowRect), rectText(dialog)));
    // Its text is 14 px a line at the journeys' scale: one line of it would be cut at the
    // dialog's edge.
    constexpr int lineHeight = 14;
    check(error.height() >= 2 * lineHeight,
          QStringLiteral("the message %1 is one line, cut where it meets the dialog's edge")
              .arg(rectText(error)));
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the editor closed"), [](const WindowState &state) { return !state.dialogOpen(); },
        10s);
    check(storedRangeOf(app, group) == QStringLiteral("127.161.1.1..127.161.7.3"),
          QStringLiteral("the refused range was stored"));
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
    nameAndSave(app, group);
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

// A text of ranges dropped onto the groups screen whose range written apart and network mask read
// as no range: its card counts the one range it read and names the two lines it could not read
// (never reading the ends of the range written apart alone);
// Cancel closes the dialog with nothing imported.
void groups_screen_journeys::droppedTextNamesItsUnreadableLines(JourneyApp &app)
{
    backToGroups(app);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("masks.txt"));
    QFile file(path);
    check(file.open(QIODevice::WriteOnly) &&
              file.write("hall: 198.18.99.21-22\n198.18.99.30 - 198.18.99.40\n127.143.1.0/24\n") > 0,
          QStringLiteral("the text of ranges written"));
    file.close();
    app.dropFiles({path}, middleOf(app.state(), groupsList));
    waitForImportCard(app, QFileInfo(path).fileName());
    const QString notRead = QStringLiteral(
        "Not read:\nline 2, 198.18.99.30 - 198.18.99.40: A range is one word, its ends joined by \"-\"");
    app.waitFor(QStringLiteral("the card naming the lines it could not read"), [&](const WindowState &state) {
        const QStringList texts = state.textsInside(QStringLiteral("imported-file"));
        return texts.contains(QStringLiteral("1 range")) &&
               std::ranges::any_of(texts, [&](const QString &text) {
                   return text.startsWith(notRead) &&
                          text.contains(
                              QStringLiteral("\nline 3, 127.143.1.0/24: Not a range this program reads"));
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
