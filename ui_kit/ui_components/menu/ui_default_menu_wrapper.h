#pragma once

#include "support/ui_themed_widget.h"

class QScrollArea;
class QVBoxLayout;

// The frame of a menu's rows inside a popover: a little room above and below, as wide as the
// widest row, and scrolling when the menu is taller than the room it is given.
class UiDefaultMenuWrapper : public UiThemedWidget {
    Q_OBJECT

public:
    // Takes ownership of `child`. Without a theme the rows wait for the one of the window the
    // menu is shown in before they are laid out.
    UiDefaultMenuWrapper(UiThemePtr theme, QWidget *child, QWidget *parent = nullptr);

    QScrollArea *scrollArea() const { return _scroll; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void themeChanged() override;

private:
    void takeContent();

    QScrollArea *_scroll;
    // The rows until a theme lets them be measured.
    QWidget *_waiting = nullptr;
    QVBoxLayout *_content;
    // Whether the rows are taller than the room given: the scroll bar shows beside them.
    bool _scrolls = false;
};
