/*
 * Turns snapshots of the window and the application's log into places to click, conditions to wait
 * for and steps shared by several journeys. A step usually reads a WindowState, clicks or presses
 * keys through JourneyApp, then waits until a later snapshot shows the effect. Background work is
 * judged from the log: callers compare two counts from tasksLogged, or let loggedSince look past a
 * length noted earlier. What does not hold ends the journey through check, need or fail, which
 * throw.
 */
#include "journey_screens.h"

#include "emulator_process.h"
#include "journey_app.h"
#include "journey_fleet.h"
#include "journey_steps.h"
#include "journeys.h"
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

namespace journey_screens {

QPoint cardPart(const WindowState &state, const QString &group, const char *part)
{
    // need throws with the group's name when the snapshot has no such card, so partRect is given a
    // card that exists.
    return WindowState::partRect(need(state.card(group), group), part).center();
}

QRect listRect(const WindowState &state, const QString &name)
{
    for (const Json &list : state.json().at("lists"))
        if (list.at("name").get<QString>() == name)
            return WindowState::rectOf(list);
    // fail throws and is declared [[noreturn]], so no rect has to be returned for a missing list.
    fail(QStringLiteral("the list %1 is not on the screen").arg(name));
}

QPoint besideRows(const WindowState &state, const QString &list)
{
    const QRect rect = listRect(state, list);
    // Six pixels in from the left edge: a list at x 200, y 100 and 400 high gives (206, 299), as
    // QRect halves 100 + 499 and drops the half. The rows must start further right for the click
    // to miss them.
    return QPoint(rect.left() + 6, rect.center().y());
}

WindowState waitForRest(JourneyApp &app, const QString &what,
                        const std::function<QRect(const WindowState &)> &place,
                        std::chrono::milliseconds timeout)
{
    QRect last;
    return app.waitFor(
        what,
        [&](const WindowState &state) {
            const QRect now = place(state);
            // Spaces the looks at least 100 ms apart; two snapshots taken back to back could both
            // catch a slow movement at the same pixel.
            testing_support::spin(100ms);
            // `last` starts null, so the first place found cannot pass. A menu seen 120 high, then
            // 300, then 300 again passes on the third look, because exchange hands back the
            // previous rect while storing the new one.
            return !now.isNull() && std::exchange(last, now) == now;
        },
        timeout);
}

QRect placeOf(const WindowState &state, const QString &name)
{
    // The null rect for a widget not shown is what waitForRest takes as "not there yet", so this
    // can serve as its `place`.
    return state.shows(name) ? WindowState::rectOf(*state.widget(name)) : QRect();
}

int count(const WindowState &state, const QString &name)
{
    const auto widgets = state.widgets();
    return int(std::count_if(widgets.begin(), widgets.end(),
                             [&](const Json *widget) { return widget->at("name").get<QString>() == name; }));
}

void tabStaysInside(JourneyApp &app, const QString &inside, int presses, const QStringList &reached)
{
    QStringList seen;
    for (int press = 1; press <= presses; ++press) {
        app.key(QStringLiteral("Tab"));
        // Lets the keyboard move and the window settle before the snapshot that is checked.
        testing_support::spin(150ms);
        const WindowState state = app.state();
        check(state.focusInside(inside),
              QStringLiteral("Tab %1 keeps the keyboard inside %2, not on \"%3\" (%4)")
                  .arg(press)
                  .arg(inside, state.focusName(), state.focusClass()));
        seen << state.focusName();
    }
    // Checked after the last press, so the order of the stops does not matter; `presses` must be
    // enough for the whole way round, since three presses can collect three names at most.
    for (const QString &name : reached)
        check(seen.contains(name), QStringLiteral("Tab comes to %1 inside %2; it came to: %3")
                                       .arg(name, inside, seen.join(QStringLiteral(", "))));
}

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

int tasksLogged(const JourneyApp &app, const QString &title, const char *event)
{
    // Counts text such as "[Update statistics]started" over the whole log, so a caller that wants
    // the tasks of one step has to subtract an earlier count.
    return int(app.log().count(QLatin1Char('[') + title + QLatin1Char(']') + QLatin1String(event)));
}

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

void openGroup(JourneyApp &app, const QString &group, const char *part)
{
    app.click(cardPart(app.state(), group, part));
    // The groups screen must be gone and the header must name this group, so neither a
    // half-finished change of screens nor another group's list passes. A group without devices
    // would run into the time-out.
    app.waitFor(QStringLiteral("the device list of %1 with its devices").arg(group),
                [&](const WindowState &now) {
                    return now.shows(devicesScreen) && !now.shows(groupsScreen) &&
                           now.textsInside(QStringLiteral("miners_list.header.group")).contains(group) &&
                           !now.rows(devicesList).empty();
                });
}

bool loggedSince(const JourneyApp &app, qsizetype from, const QString &text)
{
    // `from` is a log size noted before an action; the same text logged earlier does not count.
    return app.log().mid(from).contains(text);
}

void atDevices(JourneyApp &app)
{
    backToGroups(app);
    // Noted before the group opens, so a reading that starts while the list is still coming in
    // counts too.
    const qsizetype opened = app.log().size();
    openGroup(app, emulatedGroup, "open");
    const QString count = QString::number(journey_fleet::emulatedCount());
    const WindowState state = app.waitFor(
        QStringLiteral("every emulated device in the list"),
        [&](const WindowState &now) {
            // The header's number is compared rather than the rows, because a device scrolled out
            // of view has no row in the snapshot.
            return now.textsInside(QStringLiteral("miners_list.header.miners")).contains(count);
        },
        30s);
    app.click(besideRows(state, devicesList));
    // A list opened during its group's statistics scan shows that scan and reads nothing more
    // until it is scanned again: the progress bar's rescan starts its reading.
    const QString reading = QLatin1Char('[') + devicesRefresh + QStringLiteral("]started");
    if (testing_support::waitUntil([&] { return loggedSince(app, opened, reading); }, 4s))
        return;
    // A new mark: only a reading that starts after this press may end the wait below.
    const qsizetype rescanned = app.log().size();
    app.click(middleOf(app.state(), QStringLiteral("miners_list.progress_bar.rescan")));
    app.waitFor(QStringLiteral("the device list reading its devices"),
                [&](const WindowState &) { return loggedSince(app, rescanned, reading); });
    // The press on the rescan button can take the keyboard away, so the list is given it again.
    app.click(besideRows(app.state(), devicesList));
}

void menuStaysOpen(JourneyApp &app, QPoint trigger, const QString &what, const QString &work)
{
    // Counted before the click, so tasks that start while the menu opens and comes to rest also
    // satisfy the check at the end.
    const int tasksBefore = tasksLogged(app, work);
    // A rise of this counter shows that a menu opened even if it has closed again by the next
    // snapshot; the popup check below then reports that case apart from a menu that never opened.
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
    // The place to compare with is taken after the menu has stopped growing; the rect at opening
    // would make a late filling look like a move.
    const QRect place = popupPlace(waitForRest(app, what + QStringLiteral(" at rest"), popupPlace));
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 3s) {
        const WindowState now = app.state();
        const auto held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The whole rect is compared, so a menu that changes its size fails here as well as one
        // that moves or closes.
        check(now.popup() && WindowState::rectOf(*now.popup()) == place,
              QStringLiteral("%1 closed or moved after %2 s, %3 task(s) \"%4\" having completed meanwhile")
                  .arg(what)
                  .arg(held, 0, 'f', 1)
                  .arg(tasksLogged(app, work, "completed") - resultsBefore)
                  .arg(work));
        testing_support::spin(150ms);
    }
    // The second word of `what` names the picture: "the filter menu" gives "filter_held".
    app.shoot(what.section(' ', 1, 1) + QStringLiteral("_held"));
    // Without a task starting meanwhile, a menu that stayed open would prove nothing about menus
    // under work.
    check(tasksLogged(app, work) > tasksBefore,
          QStringLiteral("no task \"%1\" ran while %2 was open").arg(work, what));
    closeMenu(app);
}

void selectAllGroups(JourneyApp &app)
{
    backToGroups(app);
    app.key(QStringLiteral("ctrl+a"));
    // Two is the simulated and the emulated group; a group imported by a journey and left behind
    // would raise the number and make this wait run out.
    waitForSelection(app, 2);
}

const Json *deviceRow(const WindowState &state, const QString &address)
{
    // The pointer comes out of `state`, so keep that snapshot for as long as the row is used.
    for (const Json *row : state.rows(devicesList))
        if (row->at("key").get<QString>() == address)
            return row;
    return nullptr;
}

const Json &needRow(const WindowState &state, const QString &address)
{
    return need(deviceRow(state, address), QStringLiteral("the row of %1").arg(address));
}

void typeInPalette(JourneyApp &app, const QString &text)
{
    app.key(QStringLiteral("ctrl+p"));
    // Typing before the field has the keyboard would send the first letters to whatever held it
    // before.
    app.waitFor(
        QStringLiteral("the command palette with the keyboard in its field"),
        [](const WindowState &state) {
            return state.dialogOpen() && state.focusClass() == QLatin1String("QLineEdit");
        },
        5s);
    app.type(text);
}

const Json *widgetOfClass(const WindowState &state, const char *className, const QString &inside)
{
    // `inside` has to equal a whole step of the path: "url" matches "dialog/url/field" but not
    // "dialog/curl/field".
    for (const Json *widget : state.widgets())
        if (widget->value("class", std::string()) == className &&
            widget->at("path").get<QString>().split(QLatin1Char('/')).contains(inside))
            return widget;
    return nullptr;
}

// Waits for the import dialog holding the card of `fileName`, read.
void waitForImportCard(JourneyApp &app, const QString &fileName)
{
    // The file's name alone does not end the wait; the counter has to show as well.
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
    // The first word of the group names the picture: "North hall" gives "import_north".
    app.shoot(QStringLiteral("import_") + group.section(' ', 0, 0).toLower());
    // A click while the dialog is still coming in can fall on its picture: press again while
    // the dialog stays.
    for (int tries = 0; tries < 3 && app.state().dialogOpen(); ++tries) {
        // Each press has 2 s to close the dialog, and the loop looks again before pressing anew.
        // After three presses the wait below decides whether the import came through.
        clickWhenShown(app, QStringLiteral("import"), QStringLiteral("the import button"));
        const auto pressed = std::chrono::steady_clock::now();
        while (app.state().dialogOpen() && std::chrono::steady_clock::now() - pressed < 2s)
            testing_support::spin(100ms);
    }
    app.waitFor(
        QStringLiteral("the group %1 listed").arg(group),
        [&](const WindowState &state) { return !state.dialogOpen() && state.card(group); }, 10s);
}

} // namespace journey_screens
