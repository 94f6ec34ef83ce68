/*
 * Turns hover, press, focus and availability into a set of states, asks the subclass for the look
 * of that set, and paints it at once or by animation. Input handlers change a flag and call
 * applyState(); the animation feeds paintLook(), which stores the look that paintEvent() draws.
 * Changes of properties, theme or enabling go through refresh(), which also measures and places
 * the content again. Mouse and keyboard meet in runAction(), each after checking isInteractive().
 */
#include "support/ui_pressable.h"

#include "effects/ui_curves.h"
#include "support/ui_border_painter.h"
#include "support/ui_focus_outline.h"
#include "support/ui_space_and_enter_handler.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr auto kStateAnimation = std::chrono::milliseconds(200);

// Guarded, so a control deleted by its own action reads as none instead of leaving a dangling
// pointer.
QPointer<UiPressable> runningAction;

// Blends two optional borders. A missing side stands in as the other one at the same width with
// alpha 0, so a border 2 wide that goes away stays 2 wide while its colour fades, instead of
// shrinking.
std::optional<UiBorderSide> mix(const std::optional<UiBorderSide> &from,
                                const std::optional<UiBorderSide> &to, double t)
{
    if (!from && !to)
        return std::nullopt;
    auto transparent = [](const UiBorderSide &side) {
        return UiBorderSide{side.width, QColor(side.color.red(), side.color.green(), side.color.blue(), 0)};
    };
    const UiBorderSide a = from.value_or(transparent(*to));
    const UiBorderSide b = to.value_or(transparent(*from));
    return UiBorderSide{a.width + (b.width - a.width) * t, lerpColor(a.color, b.color, t)};
}

} // namespace

// The minimum is applied last and so wins over the maximum. A plain widget fixed at 20 hints -1,
// which the maximum leaves alone and the minimum raises to 20.
QSize uiItemSize(const QWidget *widget)
{
    return widget->sizeHint()
        .expandedTo(widget->minimumSizeHint())
        .boundedTo(widget->maximumSize())
        .expandedTo(widget->minimumSize());
}

UiPressable::UiPressable(QWidget *parent) : UiThemedWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    _animation.setDuration(int(kStateAnimation.count()));
    _animation.setEasingCurve(uiFastOutSlowIn());
    _animation.setStartValue(0.0);
    _animation.setEndValue(1.0);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        paintLook({lerpColor(_from.background, _to.background, t),
                   lerpColor(_from.foreground, _to.foreground, t), mix(_from.border, _to.border, t)});
    });
    UiSpaceAndEnterHandler::install(this, [this] {
        if (isInteractive())
            runAction();
    });
    UiFocusOutline::attach(this, [this] { return focusOutline(); });
}

UiFocusOutline::Shape UiPressable::focusOutline() const
{
    const UiThemePtr t = theme();
    return UiFocusOutline::Shape{borderRadius(), t->size().u1(), 0, t->size().u1(), outlineColor()};
}

void UiPressable::setStateAnimationDuration(std::chrono::milliseconds duration)
{
    _animation.setDuration(int(duration.count()));
}

bool UiPressable::isInteractive() const
{
    return isEnabled() && hasAction() && !isBusy();
}

// Disabled stands alone: a busy control or one without an action reports no hover, press or focus,
// even while the flags are set.
UiWidgetStates UiPressable::states() const
{
    if (!isInteractive())
        return UiWidgetState::disabled;
    UiWidgetStates result;
    if (_hovered)
        result |= UiWidgetState::hovered;
    if (_pressed)
        result |= UiWidgetState::pressed;
    if (hasFocus())
        result |= UiWidgetState::focused;
    return result;
}

// The widget stays hidden until layoutContent() finds it among contentItems(). Mouse events pass
// through it to this control, which alone handles hover and clicks.
void UiPressable::adoptContent(QWidget *widget)
{
    widget->setParent(this);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->hide();
    // Content deleted elsewhere leaves null guards behind; they are cleared here so that the list
    // does not grow.
    std::erase_if(_content, [](const QPointer<QWidget> &adopted) { return adopted.isNull(); });
    _content.push_back(widget);
}

void UiPressable::replaceContent(QWidget *&slot, QWidget *widget)
{
    if (slot) {
        _content.erase(std::remove(_content.begin(), _content.end(), slot), _content.end());
        // Deleted at once, not later, so this must not be called from an event handler of the old
        // widget.
        delete slot;
    }
    // Set before refresh(), so that a contentItems() reading the slot sees the new widget and not
    // the deleted one.
    slot = widget;
    if (widget)
        adoptContent(widget);
    refresh();
}

void UiPressable::refresh()
{
    if (!hasTheme())
        return; // not in a themed tree yet: done when it gets there
    // Content without a style of its own writes in the button text style.
    const UiThemePtr t = theme();
    // The font comes before the measuring at the end, as content that inherits it may change its
    // size hint.
    const QFont base = t->textStyles().button().standard.font(t->size().scale());
    if (font() != base)
        setFont(base);
    // Focus by Tab only: a click leaves the focus where it was.
    setFocusPolicy(isInteractive() ? Qt::TabFocus : Qt::NoFocus);
    setCursor(isInteractive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    applyState(false);
    updateGeometry();
    layoutContent();
}

void UiPressable::themeChanged()
{
    refresh();
}

void UiPressable::applyState(bool animate)
{
    if (!hasTheme())
        return; // not in a themed tree (yet, or any more while it is taken down)
    const UiControlLook target = lookFor(states());
    // The look is set without animation when there is none to start from or nobody would see the
    // change.
    if (!animate || !_hasLook || !isVisible()) {
        _animation.stop();
        _from = _to = target;
        _hasLook = true;
        paintLook(target);
        return;
    }
    // Starts from what is on screen, not from the last target: a pointer that leaves halfway
    // through the hover animation turns the colours back from the halfway mix, without a jump.
    _from = _shown;
    _to = target;
    // start() does nothing on an animation that is already running, so it is stopped first.
    _animation.stop();
    _animation.start();
}

// Content without colours of its own inherits the foreground through the palette. The
// PaletteChange this sends is not answered by changeEvent(), so it does not lead back here.
void UiPressable::paintLook(const UiControlLook &look)
{
    _shown = look;
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, look.foreground);
    colors.setColor(QPalette::ButtonText, look.foreground);
    setPalette(colors);
    update();
}

bool UiPressable::event(QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        applyState(true);
    // A part of the content asks for another size (a count shown in a suffix): the control is
    // measured and its content placed again.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        layoutContent();
    }
    return UiThemedWidget::event(event);
}

void UiPressable::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    applyState(true);
    UiThemedWidget::enterEvent(event);
}

void UiPressable::leaveEvent(QEvent *event)
{
    _hovered = false;
    applyState(true);
    UiThemedWidget::leaveEvent(event);
}

void UiPressable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isInteractive())
        return UiThemedWidget::mousePressEvent(event);
    _pressed = true;
    applyState(true);
}

void UiPressable::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release that follows a press accepted here counts. Releasing outside the control ends
    // the press without running the action.
    if (event->button() != Qt::LeftButton || !_pressed)
        return UiThemedWidget::mouseReleaseEvent(event);
    _pressed = false;
    applyState(true);
    if (rect().contains(event->position().toPoint()) && isInteractive())
        runAction();
}

UiPressable *UiPressable::activating()
{
    return runningAction;
}

// Nested actions restore the outer control: if A's action runs B's, activating() gives A, then B,
// then A again, or none if A was deleted meanwhile. After activate() no member may be touched, as
// the control may be gone; callers do nothing after this call either.
void UiPressable::runAction()
{
    // An action may run another control's action, and may delete this control.
    const QPointer<UiPressable> outer = std::exchange(runningAction, this);
    activate();
    runningAction = outer;
}

void UiPressable::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A press does not outlive a change of enabling; otherwise a release after the control is
        // enabled again could count as a click.
        _pressed = false;
        refresh();
    }
    UiThemedWidget::changeEvent(event);
}

double UiPressable::contentWidth() const
{
    double total = 0;
    for (const UiContentItem &item : contentItems())
        total += item.gapBefore + uiItemSize(item.widget).width();
    return total;
}

QSize UiPressable::sizeHint() const
{
    const QMarginsF padding = contentPadding();
    const double width = std::max(minimumControlWidth(), padding.left() + contentWidth() + padding.right());
    return QSize(int(std::ceil(width)), int(std::ceil(controlHeight())));
}

QSize UiPressable::minimumSizeHint() const
{
    return sizeHint();
}

void UiPressable::resizeEvent(QResizeEvent *event)
{
    UiThemedWidget::resizeEvent(event);
    layoutContent();
}

// Hides adopted widgets that are not in the current row, then places the row from left to right,
// each item centred vertically at its own height.
void UiPressable::layoutContent()
{
    const QMarginsF padding = contentPadding();
    const QRectF area = QRectF(rect()).marginsRemoved(padding);
    const std::vector<UiContentItem> items = contentItems();
    for (QWidget *widget : _content) {
        if (!widget)
            continue;
        const bool shown = std::any_of(items.begin(), items.end(),
                                       [widget](const auto &item) { return item.widget == widget; });
        if (!shown)
            widget->hide();
    }
    // In an area 100 wide from x 10, items of 30 and 42 with a gap of 8 leave 20 free: centred,
    // the row starts at 20. If the second stretches, the row starts at 10 and that item is 62
    // wide. Too narrow by 15, `free` is -15 and a stretching item of 40 gets 25.
    const double free = area.width() - contentWidth();
    const bool stretches =
        std::any_of(items.begin(), items.end(), [](const UiContentItem &item) { return item.stretch; });
    double x = centersContent() && !stretches ? area.left() + free / 2 : area.left();
    for (const UiContentItem &item : items) {
        x += item.gapBefore;
        const QSize hint = uiItemSize(item.widget);
        // A stretching item takes the whole of `free`, so a row should hold at most one.
        const double width = item.stretch ? std::max(0.0, hint.width() + free) : hint.width();
        const double y = area.top() + (area.height() - hint.height()) / 2;
        item.widget->setGeometry(int(std::round(x)), int(std::round(y)), int(std::round(width)),
                                 hint.height());
        item.widget->show();
        item.widget->update();
        x += width;
    }
}

void UiPressable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const UiBorderRadius radius = borderRadius();
    const QRectF bounds = rect();
    painter.fillPath(roundedRectPath(bounds, radius), _shown.background);
    if (_shown.border)
        paintBorderInside(painter, bounds, radius, *_shown.border);
}
