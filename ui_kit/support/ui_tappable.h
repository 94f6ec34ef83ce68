#pragma once

#include "support/ui_focus_outline.h"
#include "support/ui_themed_widget.h"

// The base of the kit's small painted controls (checkbox, switcher, the icons at the end of a
// field): they act on a tap (a press released inside them) and repaint when the pointer enters
// or leaves. Focusable ones also act on Space or Enter released while they have the focus, and
// show the focus ring.
class UiTappable : public UiThemedWidget {
    Q_OBJECT

public:
    bool isHovered() const { return _hovered; }

protected:
    explicit UiTappable(QWidget *parent);

    // Takes the focus by Tab, acts on Space and Enter and shows `outline` while focused.
    void makeFocusable(std::function<UiFocusOutline::Shape()> outline);

    virtual void tapped() = 0;

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool _hovered = false;
    bool _pressed = false;
};
