#pragma once

#include "popover_decoration.h"

#include <QPointer>
#include <QWidget>
#include <memory>

// An open menu: a frameless window over the button's window holding the menu's content in its
// box, with the arrow pointing at the button. It reports when the user dismisses it (Escape
// released, a press outside it or on its own background); the button then closes it.
//
// A menu that takes the keyboard is a Qt popup: it gets the keys while open and Qt sends it
// the presses outside it. One that leaves the keyboard where it is (a suggestion list under a
// field that is being typed in) is a window of the tool-tip kind, which no platform activates;
// it watches presses in the application to notice those outside it, and takes Escape from
// the keys on their way to the focused control, so that one Escape closes the innermost menu only.
// A menu with the keyboard keeps every key it gets to itself: no shortcut of the window below
// sees one (Ctrl+A in its field selects the field's text, an arrow never scrolls the list below),
// and Down and Up move the keyboard from row to row as Tab and Shift+Tab do (a scroll area holding
// rows takes no stop of its own), Right on a row that leads to another page of the menu opens it
// and Left on a page goes back, as Enter on their rows does, the keyboard then on the row the page
// was opened from. Its field, when it
// holds one, has the keyboard, also a field that comes with a later page; otherwise the menu
// itself has it, and takes it back when the control that had it goes.
class PopoverMenu : public QWidget {
    Q_OBJECT

public:
    enum class Mode { takesKeyboard, leavesKeyboard };

    struct Placement {
        QRect geometry;             // the menu (box and arrow room), global coordinates
        PopoverAlignment alignment; // the alignment finally used
        QPointF arrowPosition;      // top-left of the arrow's square box inside the menu
        QMarginsF padding;          // the arrow's room on the button's side
    };

    PopoverMenu(QWidget *owner, QWidget *content, Mode mode,
                std::shared_ptr<const PopoverDecoration> decoration);
    ~PopoverMenu() override;

    QWidget *content() const { return _content; }
    Mode mode() const { return _mode; }
    const Placement &placement() const { return _placement; }
    // The size the menu asks for: its content and, opening above or below, the arrow's room.
    QSizeF naturalSize(PopoverAlignment alignment) const;

    void setPlacement(const Placement &placement);
    void setDecoration(std::shared_ptr<const PopoverDecoration> decoration);
    // Puts the keyboard on the menu's first field, its text selected, else on the row that opened
    // the page it came back from, else on its current choice (see markCurrent), else on the menu
    // itself.
    void takeKeyboard();
    // Marks `control` of a menu's content as the choice in force: the keyboard starts on it
    // when the menu takes the keyboard.
    static void markCurrent(QWidget *control, bool current);
    // Marks a row that opens another page of the menu (Right presses it), and the row of a page
    // that goes back to the page before (Left anywhere on that page presses it).
    static void markOpensPage(QWidget *row);
    static void markBack(QWidget *row);

signals:
    void dismissed();
    // The content asks for another size: the menu must be placed again.
    void contentResized();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Escape, pressed or released, is the menu's: its release dismisses the menu. True when taken.
    bool takeEscape(QEvent *event);
    // Up and Down on the menu or one of its rows move the keyboard to the previous or next row.
    bool stepByArrow(QObject *watched, QKeyEvent *event);
    // Right on a row that opens a page, Left on a page with a way back: the row pressed.
    bool pageByArrow(QObject *watched, QKeyEvent *event);
    // The control an arrow key `watched` gets moves the keyboard from: the menu itself or a
    // control that has no use of its own for arrows; null for fields and lists.
    QWidget *arrowTarget(QObject *watched) const;
    // The shown row of the menu marked with `mark`, or null.
    QWidget *markedRow(const char *mark) const;
    // The first control of the menu that text is typed into, or null.
    QWidget *firstField() const;
    // Where the keyboard starts without a field: the shown row that opened the last page left
    // (see notePageOrigin), else the control marked current; null when neither shows.
    QWidget *keyboardStart() const;
    // Remembers the row that opens a page as it is pressed (Enter, Space, Right or a click), by
    // its name, which its page's way back can then find again however the menu made its pages.
    void notePageOrigin(QObject *watched, QEvent *event);
    // Takes the keyboard when no control of the menu has it (the one that had it went or
    // hides), or a field or a choice marked current came while the menu itself had it.
    void settleKeyboard();
    // Settles the keyboard on the next turn of the loop, once the change is complete.
    void settleKeyboardSoon();
    QRectF bodyRect() const;
    void paintArrow(QPainter &painter) const;

    QWidget *_content;
    Mode _mode;
    std::shared_ptr<const PopoverDecoration> _decoration;
    Placement _placement{};
    bool _backgroundPressed = false;
    bool _settling = false;
    QString _pageOrigin;
};
