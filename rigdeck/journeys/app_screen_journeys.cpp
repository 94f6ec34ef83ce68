// The journeys over the app screen's frame: the side drawer (task history, a device's details),
// the settings, the appearance, the presets centre and the footer.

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
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>

using namespace std::chrono_literals;
using journey_fleet::emulatedGroup;
using journey_fleet::simulatedGroup;
using namespace journey_steps;
using namespace journey_screens;

namespace {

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

} // namespace

// A device's row clicked: its panel comes in the drawer; Tab goes round the panel's controls, its
// close button among them, and Escape closes it.
void app_screen_journeys::devicePanelKeepsTheKeyboard(JourneyApp &app)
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

namespace {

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

} // namespace

void app_screen_journeys::settingsSaved(JourneyApp &app)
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

void app_screen_journeys::settingsCancelled(JourneyApp &app)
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

void app_screen_journeys::logsGearOpensLogsTab(JourneyApp &app)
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

namespace {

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

} // namespace

// With a group's device list open and its statistics arriving, the appearance tab switches the
// theme, the scale and the language of the whole window at once, and Cancel switches them back.
void app_screen_journeys::liveAppearance(JourneyApp &app)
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

// The Scale drop-down by keys: Tab reaches the field, which shows it has the keyboard; Space
// opens its list with the keyboard on the scale in force, Down and Enter pick the next one and
// give the keyboard back to the field, and the list opens again on the new scale.
void app_screen_journeys::scaleDropDownByKeys(JourneyApp &app)
{
    openSettings(app);
    const QString scale = QStringLiteral("scale-input");
    // Where the keyboard is: one of the tab's three drop-downs, else the focused widget.
    const auto keyboardAt = [](const WindowState &state) {
        for (const char *input : {"theme-input", "locale-input", "scale-input"})
            if (state.focusInside(QLatin1String(input)))
                return QString::fromLatin1(input);
        return state.focusClass() + QLatin1Char('/') + state.focusName();
    };
    for (int presses = 0; presses < 15 && keyboardAt(app.state()) != scale; ++presses) {
        const QString before = keyboardAt(app.state());
        app.key(QStringLiteral("Tab"));
        app.waitFor(
            QStringLiteral("Tab moving the keyboard on from %1").arg(before),
            [&](const WindowState &state) { return keyboardAt(state) != before; }, 5s);
    }
    check(app.state().focusInside(scale), QStringLiteral("Tab did not reach the scale field"));
    app.shoot(QStringLiteral("scale_field_with_the_keyboard"));
    const auto listOn = [&](const QString &row) {
        app.waitFor(
            QStringLiteral("the scale list open with the keyboard on %1").arg(row),
            [&](const WindowState &state) { return state.popup() && state.focusName() == row; }, 5s);
    };
    app.key(QStringLiteral("space"));
    listOn(QStringLiteral("100%"));
    app.shoot(QStringLiteral("scale_list_on_100"));
    app.key(QStringLiteral("Down"));
    listOn(QStringLiteral("95%"));
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("the window at 95 % and the keyboard back on the field"),
        [&](const WindowState &state) {
            return !state.popup() && shownTheme(state).second == 0.95 && state.focusInside(scale);
        },
        5s);
    app.key(QStringLiteral("space"));
    listOn(QStringLiteral("95%"));
    app.shoot(QStringLiteral("scale_list_on_95"));
    app.key(QStringLiteral("Escape"));
    app.waitFor(
        QStringLiteral("the list closed, the keyboard on the field"),
        [&](const WindowState &state) { return !state.popup() && state.focusInside(scale); }, 5s);
    leaveSettings(app, QStringLiteral("settings-cancel"));
    app.waitFor(
        QStringLiteral("100 % again after Cancel"),
        [](const WindowState &state) { return shownTheme(state).second == 1.0; }, 5s);
}

// The application reset from the appearance tab, confirmed: the window starts again without
// groups and with the default settings, and the data files say so.
void app_screen_journeys::applicationReset(JourneyApp &app)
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

// Operations: the side drawer lists the reboot of the journey before, finished, with its devices.
void app_screen_journeys::operationsListTheFinishedReboot(JourneyApp &app)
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

namespace {

// The simulated devices, every one selected and rebooted through the palette: each fails, as a
// simulated device supports no reboot.
// Every device of the open list, `count` of them, selected and rebooted through the palette.
void rebootEveryDevice(JourneyApp &app, int count)
{
    app.click(besideRows(app.state(), devicesList));
    app.key(QStringLiteral("ctrl+a"));
    waitForSelection(app, count);
    typeInPalette(app, QStringLiteral("reb"));
    app.waitFor(
        QStringLiteral("the palette offering the reboot"),
        [](const WindowState &state) { return state.shows(QStringLiteral("reboot")); }, 5s);
    app.key(QStringLiteral("Return"));
    clickWhenShown(app, QStringLiteral("confirm"), QStringLiteral("the confirmation of the reboot"));
}

void rebootSimulatedDevices(JourneyApp &app)
{
    backToGroups(app);
    openGroup(app, simulatedGroup, "open");
    const int rebootsBefore = tasksLogged(app, QStringLiteral("Reboot"), "completed");
    rebootEveryDevice(app, journey_fleet::simulatedCount);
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

} // namespace

// Operations over the failed reboot of the simulated devices: the entry's summary strip folds its
// details open at the first click, each device's line in view with its error.
void app_screen_journeys::failedEntryDetailsShowAtOnce(JourneyApp &app)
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

namespace {

const QString clearQuestion = QStringLiteral("Clear the history? Running tasks stay.");

bool asksToClear(const WindowState &state)
{
    return state.dialogOpen() && state.shows(QStringLiteral("decline")) &&
           std::ranges::any_of(state.widgets(), [](const Json *widget) {
               return WindowState::textOf(*widget) == clearQuestion;
           });
}

} // namespace

// An entry's question declined by the pointer, and at once, while it fades, a click on Clear:
// the click reaches Clear, whose own question comes. Declined by Escape, that one gives the
// keyboard to Clear, though the click on Clear had left the keyboard elsewhere.
void app_screen_journeys::answeredQuestionLetsTheClickThrough(JourneyApp &app)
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
void app_screen_journeys::answeredQuestionGivesBackTheKeyboard(JourneyApp &app)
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
    // A record removed is gone: the question's no has the keyboard.
    app.waitFor(
        QStringLiteral("the question whether to remove the entry, its no with the keyboard"),
        [](const WindowState &state) { return state.focusName() == QStringLiteral("decline"); }, 5s);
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
        QStringLiteral("the question again, its no with the keyboard"),
        [](const WindowState &state) { return state.focusName() == QStringLiteral("decline"); }, 5s);
    app.key(QStringLiteral("shift+Tab"));
    app.waitFor(
        QStringLiteral("its yes with the keyboard"),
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

namespace {

// The entry at the top of the task history and its control named `name`, or none.
QRect topEntryControl(const WindowState &state, const QString &name)
{
    const QRect entry = topmost(state, QStringLiteral("task-history-item"));
    for (const Json *widget : state.widgets()) {
        const QRect place = WindowState::rectOf(*widget);
        if (widget->at("name").get<QString>() == name && entry.contains(place))
            return place;
    }
    return {};
}

} // namespace

// A reboot that takes some seconds, followed in the task history with the pointer beside its
// Stop: as the task ends, Delete takes Stop's place, and a click that comes there just after
// asks nothing and removes nothing. A while later Delete asks, and Return keeps the record.
void app_screen_journeys::aClickJustAfterStopTurnsIntoDeleteRemovesNothing(JourneyApp &app)
{
    backToGroups(app);
    const QTemporaryDir folder;
    const QString group = QStringLiteral("slow reboot");
    const QString path = folder.filePath(group + QStringLiteral(".txt"));
    QFile text(path);
    check(text.open(QIODevice::WriteOnly) && text.write(journey_fleet::slowRebootKelvo().toUtf8() + "\n") > 0,
          QStringLiteral("the address written"));
    text.close();
    app.dropFiles({path}, middleOf(app.state(), groupsList));
    importShownFile(app, QFileInfo(path).fileName(), group);
    openGroup(app, group, "open");
    app.waitFor(QStringLiteral("the device of %1 read").arg(group), [](const WindowState &state) {
        const Json *row = deviceRow(state, journey_fleet::slowRebootKelvo());
        return row && WindowState::partText(*row, "lock") == QLatin1String("unlocked");
    });
    rebootEveryDevice(app, 1);
    app.click(middleOf(app.state(), QStringLiteral("app_screen.header.operations")));
    // Once the drawer has come in: its entries slide in with it.
    const WindowState running =
        waitForRest(app, QStringLiteral("the running reboot at the top of the task history, at rest"),
                    [](const WindowState &state) { return topEntryControl(state, QStringLiteral("stop")); });
    const int entries = count(running, QStringLiteral("task-history-item"));
    // The pointer on its way: beside Stop, on the entry's name.
    const QRect stop = topEntryControl(running, QStringLiteral("stop"));
    app.moveTo(stop.center() - QPoint(4 * stop.width(), 0));
    QRect remove;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (remove.isNull() && std::chrono::steady_clock::now() < deadline)
        remove = topEntryControl(app.state(), QStringLiteral("delete"));
    check(!remove.isNull(), QStringLiteral("the reboot ended within 30 s"));
    const auto swapped = std::chrono::steady_clock::now();
    app.clickAtOnce(remove.center());
    const auto clicked = std::chrono::steady_clock::now();
    check(remove.intersects(stop), QStringLiteral("Delete stands where Stop stood"));
    const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(clicked - swapped);
    std::printf("the click came %lld ms after Delete showed\n", qint64(late.count()));
    // Past the moment Delete takes no press, so that the click below is one it takes.
    testing_support::spin(1500ms);
    const WindowState after = app.state();
    app.shoot(QStringLiteral("delete_after_stop"));
    // A click later than Delete's moment of rest is one a person aimed at Delete: that one may ask.
    if (late < 500ms)
        check(!after.dialogOpen(),
              QStringLiteral("a click %1 ms after Delete came asked to remove the record").arg(late.count()));
    if (after.dialogOpen())
        app.key(QStringLiteral("Escape"));
    check(count(app.state(), QStringLiteral("task-history-item")) == entries,
          QStringLiteral("the record is kept"));

    app.click(remove.center());
    app.waitFor(
        QStringLiteral("the question whether to remove the record"),
        [](const WindowState &state) {
            return state.dialogOpen() && state.focusName() == QLatin1String("decline");
        },
        5s);
    app.key(QStringLiteral("Return"));
    app.waitFor(
        QStringLiteral("Return answering no: the record kept, the drawer open"),
        [&](const WindowState &state) {
            return !state.dialogOpen() && count(state, QStringLiteral("task-history-item")) == entries;
        },
        5s);
    app.key(QStringLiteral("Escape"));
    backToGroups(app);
}

namespace {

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

} // namespace

// The task history's group menu, by the pointer: the simulated group narrows the list to its
// entries and the drawer stays open; by the keyboard (Space, Down, Enter): all tasks again.
void app_screen_journeys::taskHistoryGroupMenuFilters(JourneyApp &app)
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
void app_screen_journeys::taskHistoryGroupMenuOffersAGroupOnce(JourneyApp &app)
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
void app_screen_journeys::devicePanelPeriodMenu(JourneyApp &app)
{
    atDevices(app);
    const QString panel = QStringLiteral("device-charts");
    const QString address = journey_fleet::emulatedAddresses(FirmwareVendorEnum::kelvo).first();
    drawerAtRest(app, panel, [&] { app.click(WindowState::rectOf(needRow(app.state(), address)).center()); });
    pickInDrawerMenu(
        app, panel, QStringLiteral("period"), QStringLiteral("1 h"), QStringLiteral("device_period_menu"),
        [&](const WindowState &state) { return state.textsInside(panel).contains(QStringLiteral("1 h")); });
    app.key(QStringLiteral("Escape"));
}

// The footer's version opens the change log of the installed version.
void app_screen_journeys::footerVersionOpensReleaseNotes(JourneyApp &app)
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

namespace {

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

} // namespace

// The header's presets button opens the centre on its pool presets: a new one is saved and renamed
// through its row's menu, then the two stored before are ticked and deleted at once, confirmed;
// "presets.json" then holds the renamed preset alone.
void app_screen_journeys::presetsCentre(JourneyApp &app)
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

// Keys typed the moment a dialog is asked for reach its field, the first one too: a group's name
// right after the click on "New group", and a command right after Ctrl+P on the device list.
void app_screen_journeys::keysTypedAsADialogComesIn(JourneyApp &app)
{
    const auto fieldReads = [&](const QString &what, const QString &text) {
        app.waitFor(
            QStringLiteral("%1 reading \"%2\"").arg(what, text),
            [&](const WindowState &state) {
                const Json &focus = state.json().at("focus");
                return state.dialogOpen() && focus.is_object() &&
                       state.focusClass() == QLatin1String("QLineEdit") && WindowState::textOf(focus) == text;
            },
            10s);
    };
    const auto closeDialog = [&] {
        app.key(QStringLiteral("Escape"));
        app.waitFor(
            QStringLiteral("the dialog closed"), [](const WindowState &state) { return !state.dialogOpen(); },
            10s);
    };
    backToGroups(app);
    app.clickAndType(middleOf(app.state(), QStringLiteral("network_groups.new")),
                     QStringLiteral("Emulated fleet"));
    fieldReads(QStringLiteral("the new group's name"), QStringLiteral("Emulated fleet"));
    closeDialog();
    atDevices(app);
    app.keyAndType(QStringLiteral("ctrl+p"), QStringLiteral("reboot"));
    fieldReads(QStringLiteral("the command palette's field"), QStringLiteral("reboot"));
    closeDialog();
}
