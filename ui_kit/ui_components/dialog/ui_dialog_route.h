#pragma once

#include "keyboard_return.h"
#include "support/ui_themed_widget.h"
#include "ui_components/dialog/ui_dialog_options.h"

#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <chrono>
#include <memory>
#include <vector>

class UiDialogWrapper;
class UiFocusTrap;

// A modal layer over a whole window that holds one dialog centred on it; Escape closes the
// dialog without a result. The layer is a child of the window covering all of it, not a window
// of its own: a translucent top-level window would show black wherever no compositing manager
// blends it with the screen. While it is the topmost layer, the pointer, the keyboard focus and
// the window's shortcuts stay with it. It opens and closes with the application's page
// transition (a fade over a scale, 300 ms); closing keeps the result until the transition has
// run to its end, and the layer then goes away, which is when `onDisposed` runs with the result.
// A closing layer no longer holds the window: the pointer passes through it, the keyboard goes
// back at once to the control that asked for the dialog, or, with that control gone, to the
// nearest of its containers that still shows, and the window counts it no more among its open
// dialogs (`holding`). Once its transition has ended it leaves the window's tree as it hides, so
// that nothing looking through the window meets it or what it held while it waits for its turn
// to be deleted.
//
// During the transition the window below is a picture, drawn once just after it starts: a
// frame then repaints the layer alone, not every row of a long list under it. A resize of the
// window drops the picture.
//
// Keys typed while the dialog comes in are the dialog's: the first brings it in at once, and
// they are held until the control that takes the keyboard once the dialog is in has it (a field
// takes it a turn after it shows), then given to it in the order they were typed.
class UiDialogRoute : public UiThemedWidget {
    Q_OBJECT

public:
    UiDialogRoute(QWidget *window, const UiDialogOptions &options, const UiDialogBuilder &builder,
                  const UiDialogBuilder &footerBuilder,
                  std::function<void(const std::any &result)> onDisposed);
    ~UiDialogRoute() override;

    UiDialogWrapper *wrapper() const { return _wrapper; }
    // The value the dialog was closed with; empty while open or when closed without one.
    const std::any &result() const { return _result; }
    // 0 … 1: how far the dialog has come in.
    double transitionValue() const { return _transition.currentValue().toDouble(); }

    void open();
    // Ignored once the dialog is closing.
    void close(std::any result);

    // The dialog that holds `window` now, the topmost layer that shows and is not closing; none
    // while the window has no dialog open.
    static UiDialogRoute *holding(const QWidget &window);

    // Makes memory ready for the pictures of `window` below its first dialog and of that dialog's
    // box (later ones reuse the memory of earlier pictures).
    static void prepareBackdrop(const QWidget &window);

    // The page transition at route value t, entering or leaving, and its length.
    static constexpr std::chrono::milliseconds transitionDuration{300};
    static double transitionOpacity(double t, bool leaving);
    static double transitionScale(double t, bool leaving);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void cover();
    bool isTopmost() const { return _window && holding(*_window) == this; }
    // Whether a shortcut (or action) belongs to the window below the layer.
    bool isCovered(QObject *shortcut) const;
    // Starts the entering transition unless a transition has started already.
    void comeIn();
    void startTransition(bool leaving);
    void transitionFinished();
    // Keeps a key for the control that is about to take the keyboard.
    void holdKey(const QKeyEvent &event);
    // Gives the held keys to the control with the keyboard, and the next keys go there as usual.
    void releaseKeys();
    QImage snapshot() const;
    QImage backdrop() const;
    void setBackdrop(QImage picture);

    QPointer<QWidget> _window;
    // The control that asked for the dialog, or where the keyboard was before it opened; the
    // keyboard goes back there when the dialog closes.
    KeyboardReturn _keyboardReturn;
    UiDialogWrapper *_wrapper;
    UiFocusTrap *_focusTrap;
    std::function<void(const std::any &)> _onDisposed;
    std::any _result;
    bool _closing = false;
    bool _transitionStarted = false;
    QVariantAnimation _transition;
    QImage _snapshot;
    // The box with its decoration in the snapshot, from its top left corner.
    QSize _snapshotSize;
    // Where the box was last painted with its decoration.
    QRect _decorated;
    QImage _backdrop;
    // The turn that draws the window below once the transition has started.
    QTimer _backdropTurn;
    // Until the keyboard is where the dialog puts it once in.
    bool _holdingKeys = true;
    std::vector<std::unique_ptr<QKeyEvent>> _heldKeys;
    // The key passed on to the control with the keyboard: one it leaves comes back up to the
    // layer, and goes on up from here.
    const QKeyEvent *_passedOn = nullptr;
};
