#pragma once

#include "support/ui_action_colors.h"
#include "support/ui_focus_outline.h"
#include "support/ui_themed_widget.h"
#include "ui_extensions/ui_border_radius.h"

#include <QPointer>
#include <QVariantAnimation>
#include <chrono>
#include <vector>

// The size a content widget asks for, as a layout would take it: its size hint within its
// minimum and maximum sizes (a plain widget of fixed size has no hint of its own).
QSize uiItemSize(const QWidget *widget);

// What a pressable control paints in one state.
struct UiControlLook {
    QColor background;
    QColor foreground; // text and icon colour, handed to the content through the palette
    std::optional<UiBorderSide> border;
};

// One widget of a control's content row and the gap before it.
struct UiContentItem {
    QWidget *widget;
    double gapBefore = 0;
    // Takes the width the row has left (or gives up width when the row is too narrow).
    bool stretch = false;
};

// The base of the kit's clickable surfaces (buttons, tags, menu rows): a filled, bordered
// rounded shape holding a centred row of content. It tracks hover and press, acts on a click
// and on Space or Enter, shows the focus ring, and animates between the looks of its states.
class UiPressable : public UiThemedWidget {
    Q_OBJECT

public:
    explicit UiPressable(QWidget *parent = nullptr);

    // Enabled, with an action, and not busy.
    bool isInteractive() const;
    UiWidgetStates states() const;
    // The look currently painted (mid-animation after a state change).
    const UiControlLook &shownLook() const { return _shown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The control whose action is running, by a click or a key; none between actions. What the
    // action opens can tell which control asked, though a click leaves the keyboard elsewhere.
    static UiPressable *activating();

protected:
    virtual UiControlLook lookFor(UiWidgetStates states) const = 0;
    virtual UiBorderRadius borderRadius() const = 0;
    virtual QColor outlineColor() const = 0;
    virtual bool hasAction() const = 0;
    virtual bool isBusy() const { return false; }
    virtual void activate() = 0;
    virtual double controlHeight() const = 0;
    virtual QMarginsF contentPadding() const = 0;
    virtual double minimumControlWidth() const = 0;
    // The visible content, in order.
    virtual std::vector<UiContentItem> contentItems() const = 0;
    // Centred by default; otherwise laid out from the start of the row.
    virtual bool centersContent() const { return true; }
    // The focus ring: by default u1 outside the control, on its corners.
    virtual UiFocusOutline::Shape focusOutline() const;

    // How long a change of state takes to show; 200 ms by default.
    void setStateAnimationDuration(std::chrono::milliseconds duration);

    // Takes a content widget: it is shown and laid out by this control, never clicked itself.
    void adoptContent(QWidget *widget);
    // Puts `widget` (or nothing) into a content slot such as a prefix, deleting what was there.
    void replaceContent(QWidget *&slot, QWidget *widget);
    // Properties changed: fetch the look of the current state and lay the content out again.
    void refresh();

    void themeChanged() override;
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void runAction();
    void applyState(bool animate);
    void paintLook(const UiControlLook &look);
    void layoutContent();
    double contentWidth() const;

    // Guarded: a control may replace and delete a content widget (a new prefix icon).
    std::vector<QPointer<QWidget>> _content;

    bool _hovered = false;
    bool _pressed = false;
    UiControlLook _from;
    UiControlLook _to;
    UiControlLook _shown;
    bool _hasLook = false;
    QVariantAnimation _animation;
};
