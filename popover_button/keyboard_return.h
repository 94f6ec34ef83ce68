#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

// Where the keyboard goes back to once a layer over the window (a menu, a dialog) is gone: the
// control that had it, or, when that control went meanwhile (a row taken out, a chip built
// anew) or hides, the nearest of its containers that still shows, so that the window's keys
// (which belong to the screen around it) keep working without a click.
class KeyboardReturn {
public:
    KeyboardReturn() = default;
    // Remembers `control` and its containers up to its window.
    explicit KeyboardReturn(QWidget *control);

    // The control, else the nearest container that is still there, shown and enabled; null
    // when none is.
    QWidget *target() const;
    // Gives the keyboard to the target; false when there is none.
    bool give() const;

private:
    std::vector<QPointer<QWidget>> _chain;
};

// Keeps the keyboard in a window while it is the active one, so that the window's keys (its
// screen's shortcuts) keep working without a click: when the control that had it goes (deleted
// as a view is made again after a dialog saved, or hidden) and leaves no control with it, the
// nearest of that control's containers that still shows takes it; when the window comes back
// from another one (a file dialog) with no control holding the keyboard, the last control that
// had it takes it again, or the nearest of its containers. One for the application.
class KeyboardKeeper : public QObject {
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyboardKeeper();
    void focusChanged(QWidget *old, QWidget *now);
    // Gives the keyboard to `keyboardReturn` once this turn of the loop is over, when by then
    // no control in the active window has it.
    void giveLater(const KeyboardReturn &keyboardReturn, QWidget *window);

    // The last control that had the keyboard, with its containers.
    KeyboardReturn _last;
};
