/*
 * Holds the basic steps of a journey: failing, finding a control in a snapshot, clicking it and
 * filling in text fields. Failures travel as a JourneyFailure exception, so steps are written one
 * after another without passing results back. Lookups return pointers that may be null, and need
 * turns them into references or a failure.
 */
#include "journey_steps.h"

using namespace std::chrono_literals;

namespace journey_steps {

void fail(const QString &what)
{
    throw JourneyFailure(what.toStdString());
}

void check(bool holds, const QString &what)
{
    // The caller builds `what` even when the condition holds, so keep its expressions free of side
    // effects.
    if (!holds)
        fail(what);
}

const Json &need(const Json *found, const QString &what)
{
    if (!found)
        fail(what + QStringLiteral(" is not on the screen"));
    return *found;
}

QPoint middleOf(const WindowState &state, const QString &name)
{
    return WindowState::rectOf(need(state.widget(name), name)).center();
}

void clickWhenShown(JourneyApp &app, const QString &name, const QString &what)
{
    const WindowState state = app.waitFor(
        what, [&](const WindowState &now) { return now.widget(name) != nullptr; }, 10s);
    // Uses the snapshot that ended the wait, in which the widget is known to exist.
    app.click(middleOf(state, name));
}

void retype(JourneyApp &app, const QString &what,
            const std::function<const Json *(const WindowState &)> &find, const QString &text)
{
    const WindowState state = app.waitFor(
        what, [&](const WindowState &now) { return find(now) != nullptr; }, 10s);
    app.click(WindowState::rectOf(*find(state)).center());
    // Selects the old text so that typing replaces it.
    app.key(QStringLiteral("ctrl+a"));
    app.type(text);
    app.waitFor(
        QStringLiteral("%1 reading \"%2\"").arg(what, text),
        [&](const WindowState &now) {
            // Looked up anew in each snapshot, as the field may be gone or rebuilt while typing.
            const Json *field = find(now);
            return field && WindowState::textOf(*field) == text;
        },
        5s);
}

const Json *slotField(const WindowState &state, int slot, const char *part)
{
    // Slot 1 gives "pool-slot-1", compared with whole path steps, so "pool-slot-10" does not
    // match.
    const QString slotName = QStringLiteral("pool-slot-%1").arg(slot);
    for (const Json *widget : state.widgets()) {
        const QStringList path = widget->at("path").get<QString>().split(QLatin1Char('/'));
        if (widget->value("class", std::string()) == "QLineEdit" && path.contains(slotName) &&
            path.contains(QLatin1String(part)))
            return widget;
    }
    return nullptr;
}

void typeFirstSlot(JourneyApp &app, const QString &url, const QString &worker)
{
    retype(
        app, QStringLiteral("the first slot's URL"),
        [](const WindowState &state) { return slotField(state, 1, "url"); }, url);
    retype(
        app, QStringLiteral("the first slot's worker"),
        [](const WindowState &state) { return slotField(state, 1, "worker"); }, worker);
}

void typeIntoFileDialog(JourneyApp &app, const QString &path)
{
    app.waitFor(
        QStringLiteral("the file dialog with the keyboard in its name field"),
        [](const WindowState &state) { return state.focusName() == QLatin1String("fileNameEdit"); }, 10s);
    app.key(QStringLiteral("ctrl+a"));
    app.type(path);
    // Returns without waiting for the dialog to close; the caller has to wait for the effect.
    app.key(QStringLiteral("Return"));
}

} // namespace journey_steps
