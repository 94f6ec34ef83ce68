#include "ui_components/dialog/ui_dialog_route.h"

#include "effects/ui_curves.h"
#include "support/picture_memory.h"
#include "support/ui_focus_trap.h"
#include "support/ui_pressable.h"
#include "ui_components/dialog/ui_dialog_wrapper.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The barrier darkens the window under the dialog; it does not close the dialog when pressed.
const QColor kBarrier = QColor::fromRgbF(0, 0, 0, 0.4f);

QEasingCurve linearToEaseOut()
{
    return uiCubic(0.35, 0.91, 0.33, 0.97);
}

// Two cubic segments through (0.198, 0.541): a fast start that settles slowly.
QEasingCurve fastEaseInToSlowEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.056, 0.024), QPointF(0.108, 0.3085), QPointF(0.198, 0.541));
    curve.addCubicBezierSegment(QPointF(0.3655, 1.0), QPointF(0.5465, 0.989), QPointF(1, 1));
    return curve;
}

// The window below is opaque.
constexpr QImage::Format backdropFormat = QImage::Format_RGB32;
// The box with its shadow is not.
constexpr QImage::Format boxFormat = QImage::Format_ARGB32_Premultiplied;

} // namespace

UiDialogRoute::UiDialogRoute(QWidget *window, const UiDialogOptions &options, const UiDialogBuilder &builder,
                             const UiDialogBuilder &footerBuilder,
                             std::function<void(const std::any &)> onDisposed)
    : UiThemedWidget(window), _window(window), _onDisposed(std::move(onDisposed))
{
    _wrapper = new UiDialogWrapper(
        options, builder, footerBuilder, [this](std::any result) { close(std::move(result)); }, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_wrapper, 0, Qt::AlignCenter);

    _transition.setDuration(int(transitionDuration.count()));
    _transition.setStartValue(0.0);
    _transition.setEndValue(1.0);
    connect(&_transition, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&_transition, &QVariantAnimation::finished, this, &UiDialogRoute::transitionFinished);
    // A timer, not a posted call: a call posted from a turn runs in the loop's next round ahead
    // of the timers already due (an animation's frame), which then wait for both turns' work.
    _backdropTurn.setSingleShot(true);
    _backdropTurn.setInterval(0);
    connect(&_backdropTurn, &QTimer::timeout, this, [this] {
        if (!_backdrop.isNull())
            return;
        // Without a transition to show it, the layer shows the window below again as it is.
        setBackdrop(_window && _transition.state() == QAbstractAnimation::Running ? backdrop() : QImage());
    });
    _focusTrap = new UiFocusTrap(this, [this] { return isTopmost() && !_closing; });
    // The window's resizes and every shortcut of the application pass by the layer.
    qApp->installEventFilter(this);
    cover();
}

UiDialogRoute::~UiDialogRoute()
{
    qApp->removeEventFilter(this);
    if (_onDisposed)
        _onDisposed(_result);
}

double UiDialogRoute::transitionOpacity(double t, bool leaving)
{
    return linearToEaseOut().valueForProgress(leaving ? std::max(2 * t - 1, 0.0) : t);
}

double UiDialogRoute::transitionScale(double t, bool leaving)
{
    return fastEaseInToSlowEaseOut().valueForProgress(leaving ? t : t / 2 + 0.5);
}

void UiDialogRoute::cover()
{
    if (!_window)
        return;
    setGeometry(_window->rect());
    if (!_backdrop.isNull() && _backdrop.deviceIndependentSize() != QSizeF(size()))
        setBackdrop({});
}

UiDialogRoute *UiDialogRoute::holding(const QWidget &window)
{
    // Siblings stack in the order of the parent's children, the last one on top. A dialog on its
    // way out holds nothing any more: the one below it has the window again.
    const auto routes = window.findChildren<UiDialogRoute *>(Qt::FindDirectChildrenOnly);
    const auto top = std::find_if(routes.rbegin(), routes.rend(),
                                  [](auto *route) { return route->isVisible() && !route->_closing; });
    return top != routes.rend() ? *top : nullptr;
}

bool UiDialogRoute::isCovered(QObject *shortcut) const
{
    QList<QObject *> owners;
    if (auto *action = qobject_cast<QAction *>(shortcut))
        owners = action->associatedObjects();
    else if (qobject_cast<QShortcut *>(shortcut))
        owners = {shortcut->parent()};
    return std::any_of(owners.begin(), owners.end(), [this](QObject *owner) {
        auto *widget = qobject_cast<QWidget *>(owner);
        return widget && widget->window() == _window && widget != this && !isAncestorOf(widget);
    });
}

bool UiDialogRoute::event(QEvent *event)
{
    // Escape is the dialog's own: no shortcut of the window below may take it.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return UiThemedWidget::event(event);
}

bool UiDialogRoute::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::Resize)
        cover();
    // The box's border and shadow lie outside it, where a box that moves or shrinks leaves them.
    if (watched == _wrapper && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        update(_decorated);
        _decorated = _wrapper->geometry().marginsAdded(_wrapper->decoration().outsets());
        update(_decorated);
    }
    if (_holdingKeys && watched->isWidgetType() && _wrapper->isAncestorOf(static_cast<QWidget *>(watched))) {
        // The control that takes the keyboard once the dialog is in has it: the held keys go
        // there once this turn is over (its focus handling done).
        if (event->type() == QEvent::FocusIn && _wrapper->isVisible())
            QTimer::singleShot(0, this, &UiDialogRoute::releaseKeys);
        // A key that reaches it meanwhile comes after the held ones.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            !_heldKeys.empty()) {
            holdKey(*static_cast<QKeyEvent *>(event));
            return true;
        }
    }
    // The window below a dialog takes no shortcut; the dialog's own controls do.
    return event->type() == QEvent::Shortcut && isTopmost() && isCovered(watched);
}

bool UiDialogRoute::focusNextPrevChild(bool next)
{
    // Controls that came after the dialog came in (a file's card) take their place in the order.
    _wrapper->orderFocus();
    return _focusTrap->cycle(next);
}

void UiDialogRoute::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && _heldKeys.empty()) {
        event->accept();
        close({});
        return;
    }
    // A key typed while the dialog comes in is meant for the dialog: it comes in at once, and the
    // key goes to the control that then has the keyboard (Enter to the default control), or, while
    // none has it yet, waits for it.
    comeIn();
    if (!_closing && _transition.state() == QAbstractAnimation::Running)
        _transition.setCurrentTime(_transition.duration());
    if (_holdingKeys && !_closing && event != _passedOn) {
        QWidget *focused = QApplication::focusWidget();
        if (_heldKeys.empty() && focused && focused != this && isAncestorOf(focused)) {
            const QScopedValueRollback<const QKeyEvent *> passing(_passedOn, event);
            QApplication::sendEvent(focused, event);
            event->accept(); // taken, or left by every widget up from the control
            return;
        }
        holdKey(*event);
        event->accept();
        return;
    }
    UiThemedWidget::keyPressEvent(event);
}

void UiDialogRoute::keyReleaseEvent(QKeyEvent *event)
{
    // A held key goes up after it has gone down (a button acts as Enter goes up).
    if (_holdingKeys && !_heldKeys.empty()) {
        holdKey(*event);
        event->accept();
        return;
    }
    UiThemedWidget::keyReleaseEvent(event);
}

void UiDialogRoute::holdKey(const QKeyEvent &event)
{
    _heldKeys.emplace_back(event.clone());
}

void UiDialogRoute::releaseKeys()
{
    if (!std::exchange(_holdingKeys, false))
        return;
    const auto held = std::exchange(_heldKeys, {});
    for (const auto &key : held) {
        // A key may answer the dialog: the ones after it are not for the window below.
        QWidget *focused = QApplication::focusWidget();
        if (_closing || !focused || (focused != this && !isAncestorOf(focused)))
            return;
        QApplication::sendEvent(focused, key.get());
    }
}

void UiDialogRoute::mousePressEvent(QMouseEvent *event)
{
    // The barrier takes the press: nothing below it is reached, and the dialog stays open.
    event->accept();
}

void UiDialogRoute::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void UiDialogRoute::open()
{
    // The keyboard goes back where it was: to the control that had it, which is the control that
    // asked when the keyboard pressed it. A click in the window leaves the keyboard where it was,
    // so a list that had it (a header's button clicked over it) takes it back and its keys work
    // at once. In a layer (a dialog's, a drawer's), small and under the user's eyes, the control
    // clicked takes it, also when another of the layer's controls had it (or busy with its
    // action, it takes no Tab for now). Without an asker of this window, the window's own focus
    // child: the keyboard may be with a menu whose entry opened the dialog, or with another
    // application that dropped files on the window.
    UiPressable *asker = UiPressable::activating();
    QWidget *had = _window ? _window->focusWidget() : nullptr;
    const bool controlHadIt = had && had != _window && !UiFocusTrap::isLayer(had);
    if (asker && asker->window() == _window && (!controlHadIt || UiFocusTrap::layerOf(asker)))
        _keyboardReturn = KeyboardReturn(asker);
    else
        _keyboardReturn = KeyboardReturn(had);
    // A turn each, so that none holds the window long: this one builds the dialog and shows the
    // layer; the next draws the window below into a picture before the layer's first frame, which
    // then spares the window a repaint; the one after draws the box, which then comes in. Until
    // then the layer shows what the transition's first frame would, nothing but the window.
    QTimer::singleShot(0, this, [this] {
        if (_window && !_transitionStarted)
            setBackdrop(backdrop());
        QTimer::singleShot(0, this, [this] { comeIn(); });
    });
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    _wrapper->hide();
}

void UiDialogRoute::comeIn()
{
    if (!_closing && !_transitionStarted)
        startTransition(false);
}

void UiDialogRoute::close(std::any result)
{
    if (_closing)
        return;
    _closing = true;
    _holdingKeys = false;
    _heldKeys.clear();
    _result = std::move(result);
    startTransition(true);
    // An answered dialog takes no more input while it fades: a click goes to what lies under
    // the pointer, the keys to the control that asked (a drawer it lies in may close at that
    // click and take the keyboard elsewhere, which the layer's end must not undo). With that
    // control gone or hidden, the nearest of its containers that shows takes it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _keyboardReturn.give();
}

QImage UiDialogRoute::snapshot() const
{
    // The dialog with its decoration, drawn scaled while it comes in or goes. A box that grew
    // since its last picture still takes one of at least its size (what lies beyond stays clear).
    const UiBoxDecoration decoration = _wrapper->decoration();
    const QMargins outsets = decoration.outsets();
    const qreal dpr = devicePixelRatioF();
    QImage picture = picture_memory::take((QSizeF(_snapshotSize) * dpr).toSize(), boxFormat, true);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRectF box(QPointF(outsets.left(), outsets.top()), _wrapper->size());
    decoration.paint(painter, box);
    _wrapper->render(&painter, box.topLeft().toPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

void UiDialogRoute::prepareBackdrop(const QWidget &window)
{
    const QSize pixels = (QSizeF(window.size()) * window.devicePixelRatioF()).toSize();
    picture_memory::prepare(pixels, backdropFormat);
    // The box's picture fits in one of the window's size.
    picture_memory::prepare(pixels, boxFormat);
}

QImage UiDialogRoute::backdrop() const
{
    // The window's own background, then the layers below this one in their stacking order.
    const qreal dpr = devicePixelRatioF();
    QImage picture = picture_memory::take((QSizeF(size()) * dpr).toSize(), backdropFormat);
    picture.setDevicePixelRatio(dpr);
    picture.fill(_window->palette().color(_window->backgroundRole()));
    QPainter painter(&picture);
    for (QObject *child : _window->children()) {
        if (child == this)
            break;
        auto *below = qobject_cast<QWidget *>(child);
        if (below && below->isVisible() && !below->isWindow())
            below->render(&painter, below->pos(), QRegion(),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return picture;
}

// An opaque layer keeps Qt from painting what lies below it.
void UiDialogRoute::setBackdrop(QImage picture)
{
    picture_memory::giveBack(_backdrop);
    _backdrop = std::move(picture);
    setAttribute(Qt::WA_OpaquePaintEvent, !_backdrop.isNull());
    update();
}

void UiDialogRoute::startTransition(bool leaving)
{
    _transitionStarted = true;
    picture_memory::giveBack(_snapshot);
    _snapshotSize = _wrapper->size().grownBy(_wrapper->decoration().outsets());
    _snapshot = snapshot();
    // The keys stay with the layer while the box is a picture.
    setFocus(Qt::OtherFocusReason);
    _wrapper->hide();
    _transition.stop();
    _transition.setDirection(leaving ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
    _transition.start();
    // The picture below costs a paint of the whole window: it is taken on a turn of its own, so
    // that the click that closes a dialog does not pay for both pictures at once. Until then the
    // layer leaves the window as it last showed: under an opaque layer nothing is painted, and
    // a paint of the window below now would only be thrown away.
    if (_backdrop.isNull())
        setAttribute(Qt::WA_OpaquePaintEvent);
    _backdropTurn.start();
}

void UiDialogRoute::transitionFinished()
{
    picture_memory::giveBack(_snapshot);
    setBackdrop({});
    if (_closing) {
        // The window's trap then finds the keyboard with none of its widgets and takes it.
        if (hasFocus())
            clearFocus();
        hide();
        // Out of the window at once, however long its deletion waits (an event loop run within
        // a turn of another puts it off until the outer one has its turn again).
        setParent(nullptr);
        // The window's repaint and the dialog's teardown each on a turn of its own.
        QTimer::singleShot(0, this, &QObject::deleteLater);
        return;
    }
    _wrapper->show();
    _wrapper->orderFocus();
    _wrapper->focusDefaultControl();
    update();
    // A field takes the keyboard on the turn after it shows; without one that takes it, the held
    // keys are the layer's.
    QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, &UiDialogRoute::releaseKeys); });
}

void UiDialogRoute::paintEvent(QPaintEvent *)
{
    if (_backdropTurn.isActive() && _backdrop.isNull())
        return;
    const double t = transitionValue();
    const bool running = _transition.state() == QAbstractAnimation::Running;
    const bool leaving = _closing;
    QPainter painter(this);
    if (!_backdrop.isNull())
        painter.drawImage(0, 0, _backdrop);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QColor barrier = kBarrier;
    barrier.setAlphaF(kBarrier.alphaF() * t);
    painter.fillRect(rect(), barrier);
    const QRectF box = _wrapper->geometry();
    if (!running) {
        // A box still to come in shows nothing yet.
        if (_wrapper->isVisible())
            _wrapper->decoration().paint(painter, box);
        return;
    }
    const double scale = transitionScale(t, leaving);
    const QMargins outsets = _wrapper->decoration().outsets();
    painter.setOpacity(transitionOpacity(t, leaving));
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-box.center());
    // Only the box's part of a picture that may be larger.
    const QRectF area(box.topLeft() - QPointF(outsets.left(), outsets.top()), _snapshotSize);
    painter.drawImage(area, _snapshot,
                      QRectF(QPointF(), QSizeF(_snapshotSize) * _snapshot.devicePixelRatio()));
}
