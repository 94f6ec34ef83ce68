#pragma once

#include "journey_app.h"
#include "window_state.h"

#include <QPoint>
#include <QString>
#include <functional>

// The steps that the programs walking the window share: what fails a walk, where a named
// control is, and the clicks and typing that fill in what a dialog asks.
namespace journey_steps {

[[noreturn]] void fail(const QString &what);
void check(bool holds, const QString &what);
// The widget found, or a failure saying that `what` is not on the screen.
const Json &need(const Json *found, const QString &what);

// The middle of the widget of this name.
QPoint middleOf(const WindowState &state, const QString &name);
// Clicks the control of this name in what is open, once it shows.
void clickWhenShown(JourneyApp &app, const QString &name, const QString &what);
// Clicks into the text field that `find` finds, once it shows, replaces what it holds by `text`
// as typed and waits for it to read so.
void retype(JourneyApp &app, const QString &what,
            const std::function<const Json *(const WindowState &)> &find, const QString &text);

// The text field of the input `part` ("url", "worker") of the pool slot `slot` (from 1) in the
// open dialog, or null.
const Json *slotField(const WindowState &state, int slot, const char *part);
// Types the URL and worker of the first pool slot into the open pool dialog.
void typeFirstSlot(JourneyApp &app, const QString &url, const QString &worker);
// Waits for the file dialog with the keyboard in its name field, types `path` over the name and
// presses Enter.
void typeIntoFileDialog(JourneyApp &app, const QString &path);

} // namespace journey_steps
