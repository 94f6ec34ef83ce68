#pragma once

// Places and steps that the journeys of more than one screen take: the screens and lists by
// name, waiting for the window to rest, opening a group, selections, menus and the task log.

#include "journey_app.h"
#include "window_state.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <chrono>
#include <functional>

namespace journey_screens {

inline const QString groupsScreen = QStringLiteral("network_groups_screen");

inline const QString devicesScreen = QStringLiteral("miners_list_screen");

inline const QString groupsList = QStringLiteral("network_groups_list");

inline const QString devicesList = QStringLiteral("standard-list");

inline const QString backButton = QStringLiteral("miners_list.header.back");

// The count of the selection, on the groups screen's action bar and the device list's panel.
inline const QString selectionBar = QStringLiteral("miners_list.action_control.selected");

// The middle of a part of a group's card ("title", "checkbox", "open", "menu").
QPoint cardPart(const WindowState &state, const QString &group, const char *part);

// The list's rect on the screen, found by its name.
QRect listRect(const WindowState &state, const QString &name);

// A place in the list's left margin, beside the rows: a click there does nothing but give
// the list the keyboard.
QPoint besideRows(const WindowState &state, const QString &list);

// Waits for what `place` finds to stand still (the same place in two answers of the probe in a
// row): a menu that grows once its content comes, a panel sliding in, a bar unfolding.
WindowState waitForRest(JourneyApp &app, const QString &what,
                        const std::function<QRect(const WindowState &)> &place,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The place of the widget of this name, or none.
QRect placeOf(const WindowState &state, const QString &name);

// How many widgets named `name` are shown.
int count(const WindowState &state, const QString &name);

// Tab pressed `presses` times: the keyboard stays on controls inside the widget named `inside`
// (a dialog's box, a drawer's panel) and comes to each of `reached` on its way round.
void tabStaysInside(JourneyApp &app, const QString &inside, int presses, const QStringList &reached);

// Closes the open menu as a person does with the pointer: a click outside it, on the footer's
// copyright line, which does nothing else.
void closeMenu(JourneyApp &app);

// The number of tasks of this title that the application's log says have reached `event`
// ("started", "completed").
int tasksLogged(const JourneyApp &app, const QString &title, const char *event = "started");

inline const QString devicesRefresh = QStringLiteral("Update statistics");

bool selectionReads(const WindowState &state, int count);

void waitForSelection(JourneyApp &app, int count);

// The group's device list, opened by a click on a part of its card, once its devices show.
void openGroup(JourneyApp &app, const QString &group, const char *part);

// Whether the application's log has said `text` since it was `from` characters long.
bool loggedSince(const JourneyApp &app, qsizetype from, const QString &text);

// The device list of the emulated fleet with every device read, its statistics read every
// second, and the keyboard in the list.
void atDevices(JourneyApp &app);

// Opens a menu by a click on `trigger` and watches it for 3 s while the application works:
// it must stay open where it opened, and tasks of the title `work` must have started meanwhile.
void menuStaysOpen(JourneyApp &app, QPoint trigger, const QString &what, const QString &work);

void selectAllGroups(JourneyApp &app);

// The row of the device at `address` in the device list, or null when it is not in view.
const Json *deviceRow(const WindowState &state, const QString &address);

const Json &needRow(const WindowState &state, const QString &address);

// Ctrl+P, then `text` typed into the command palette's field.
void typeInPalette(JourneyApp &app, const QString &text);

// The first visible widget of the class whose named ancestors include `inside`.
const Json *widgetOfClass(const WindowState &state, const char *className, const QString &inside);

// Waits for the import dialog holding the card of `fileName`, read.
void waitForImportCard(JourneyApp &app, const QString &fileName);

// The import dialog holding the card of `fileName`, read as one group; Import pressed: the
// dialog closes and the group's card is listed.
void importShownFile(JourneyApp &app, const QString &fileName, const QString &group);

} // namespace journey_screens
