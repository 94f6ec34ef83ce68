#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Makes Space and the main Enter key act like a click on a focused control: the action runs
// on the key-up of a key that went down on the control (a key pressed elsewhere, whose press
// moved the keyboard here, does nothing when it is let go); the key-down and its auto-repeats
// are consumed, and so is the shortcut check, so these keys never trigger an enclosing
// shortcut. The keypad's Enter is left alone, as is every other key.
class UiSpaceAndEnterHandler : public QObject {
    Q_OBJECT

public:
    // Installs the handler on `widget`; it lives as long as the widget.
    static void install(QWidget *widget, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UiSpaceAndEnterHandler(QWidget *widget, std::function<void()> action);

    std::function<void()> _action;
    // The activation key that went down here and is not up yet; 0 when none.
    int _pressedKey = 0;
};
