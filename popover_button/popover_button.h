#pragma once

#include "keyboard_return.h"
#include "popover_button_controller.h"
#include "popover_decoration.h"
#include "popover_menu.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

struct PopoverMenuContentBuilderParams {
    std::function<void()> close; // hides the popover
    QSize buttonSize;
};

struct PopoverMenuBuilderParams {
    PopoverMenu *menu; // the menu about to be shown, to dress (a fade-in, for example)
};

// A button that opens a menu anchored to it. The menu floats over the button's window next to
// the button, points at it with an arrow, flips above the button when it does not fit below,
// keeps 8 pixels from the window's left and top edges, and closes on a press outside, on
// Escape or through the controller. It is measured before it is shown, so that its placement
// uses its real size, and placed again whenever its content changes size.
//
// One menu is open at a time: opening one closes every other, except the menus it opens from
// (a field's drop-down inside a menu). A menu takes the keyboard (see PopoverMenu); when it
// closes, the keyboard goes back to where it was in the button's window (to the button when the
// keyboard opened it), or, with that control gone, to the nearest of its containers.
class PopoverButton : public QWidget {
    Q_OBJECT

public:
    static constexpr double edgeMargin = 8;

    struct Options {
        // The button; the callback opens the popover.
        std::function<QWidget *(std::function<void()> open)> buttonBuilder;
        // The menu's content, built anew at each opening.
        std::function<QWidget *(const PopoverMenuContentBuilderParams &)> contentBuilder;
        std::function<void(const PopoverMenuBuilderParams &)> popoverBuilder;
        PopoverAlignment alignment = PopoverAlignment::bottomLeft();
        std::shared_ptr<const PopoverDecoration> decoration;
        QPointF offset;
        double arrowOffset = 0;
        double arrowMargin = 0;
        bool enabled = true;
        // The menu takes the keyboard when it opens. Off only for a list of suggestions under a
        // field that is being typed in: the keys stay with the field.
        bool focusMenuOnOpen = true;
        // Shared with the owner; without one the button keeps its own.
        PopoverButtonController *controller = nullptr;
    };

    explicit PopoverButton(Options options, QWidget *parent = nullptr);
    ~PopoverButton() override;

    PopoverButtonController *controller() const { return _controller.data(); }
    QWidget *button() const { return _button; }
    // The open menu, or null.
    PopoverMenu *menu() const { return _menu; }
    bool isOpen() const { return _menu != nullptr; }

    void setPopoverEnabled(bool enabled);
    void setDecoration(std::shared_ptr<const PopoverDecoration> decoration);
    void setOffset(QPointF offset);
    void setArrowOffset(double arrowOffset);
    void setArrowMargin(double arrowMargin);

private:
    void controllerChanged();
    void openMenu();
    void closeMenu();
    void placeMenu();
    // Closes the open menus that this button does not lie in.
    void closeOtherMenus();

    Options _options;
    QPointer<PopoverButtonController> _controller;
    bool _ownsController;
    QWidget *_button;
    QPointer<PopoverMenu> _menu;
    KeyboardReturn _keyboardReturn;
};
