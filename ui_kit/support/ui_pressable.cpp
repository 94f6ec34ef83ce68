#include "support/ui_pressable.h"

#include "effects/ui_curves.h"
#include "support/ui_focus_outline.h"
#include "support/ui_space_and_enter_handler.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr auto kStateAnimation = std::chrono::milliseconds(200);

QColor mix(const QColor &from, const QColor &to, double t)
{
    auto channel = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()),
                            channel(from.alphaF(), to.alphaF()));
}

std::optional<UiBorderSide> mix(const std::optional<UiBorderSide> &from,
                                const std::optional<UiBorderSide> &to, double t)
{
    if (!from && !to)
        return std::nullopt;
    auto transparent = [](const UiBorderSide &side) {
        return UiBorderSide{side.width, QColor(side.color.red(), side.color.green(),
                                               side.color.blue(), 0)};
    };
    const UiBorderSide a = from.value_or(transparent(*to));
    const UiBorderSide b = to.value_or(transparent(*from));
    return UiBorderSide{a.width + (b.width - a.width) * t, mix(a.color, b.color, t)};
}

} // namespace

UiPressable::UiPressable(QWidget *parent) : UiThemedWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    m_animation.setDuration(int(kStateAnimation.count()));
    m_animation.setEasingCurve(uiFastOutSlowIn());
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        paintLook({mix(m_from.background, m_to.background, t),
              mix(m_from.foreground, m_to.foreground, t), mix(m_from.border, m_to.border, t)});
    });
    UiSpaceAndEnterHandler::install(this, [this] {
        if (isInteractive())
            activate();
    });
    UiFocusOutline::attach(this, [this] {
        const UiThemePtr t = theme();
        return UiFocusOutline::Shape{borderRadius(), t->size().u1(), 0, t->size().u1(),
                                     outlineColor()};
    });
}

bool UiPressable::isInteractive() const
{
    return isEnabled() && hasAction() && !isBusy();
}

UiWidgetStates UiPressable::states() const
{
    if (!isInteractive())
        return UiWidgetState::disabled;
    UiWidgetStates result;
    if (m_hovered)
        result |= UiWidgetState::hovered;
    if (m_pressed)
        result |= UiWidgetState::pressed;
    if (hasFocus())
        result |= UiWidgetState::focused;
    return result;
}

void UiPressable::adoptContent(QWidget *widget)
{
    widget->setParent(this);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->hide();
    m_content.push_back(widget);
}

void UiPressable::replaceContent(QWidget *&slot, QWidget *widget)
{
    if (slot) {
        m_content.erase(std::remove(m_content.begin(), m_content.end(), slot), m_content.end());
        delete slot;
    }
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
    const QFont base = t->textStyles().button().standard.font(t->size().scale());
    if (font() != base)
        setFont(base);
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
    const UiControlLook target = lookFor(states());
    if (!animate || !m_hasLook || !isVisible()) {
        m_animation.stop();
        m_from = m_to = target;
        m_hasLook = true;
        paintLook(target);
        return;
    }
    m_from = m_shown;
    m_to = target;
    m_animation.stop();
    m_animation.start();
}

void UiPressable::paintLook(const UiControlLook &look)
{
    m_shown = look;
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, look.foreground);
    colors.setColor(QPalette::ButtonText, look.foreground);
    setPalette(colors);
    update();
}

bool UiPressable::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && !m_hasLook)
        refresh();
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        applyState(true);
    return UiThemedWidget::event(event);
}

void UiPressable::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    applyState(true);
    UiThemedWidget::enterEvent(event);
}

void UiPressable::leaveEvent(QEvent *event)
{
    m_hovered = false;
    applyState(true);
    UiThemedWidget::leaveEvent(event);
}

void UiPressable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isInteractive())
        return UiThemedWidget::mousePressEvent(event);
    m_pressed = true;
    applyState(true);
}

void UiPressable::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return UiThemedWidget::mouseReleaseEvent(event);
    m_pressed = false;
    applyState(true);
    if (rect().contains(event->position().toPoint()) && isInteractive())
        activate();
}

void UiPressable::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        m_pressed = false;
        refresh();
    }
    UiThemedWidget::changeEvent(event);
}

double UiPressable::contentWidth() const
{
    double total = 0;
    for (const UiContentItem &item : contentItems())
        total += item.gapBefore + item.widget->sizeHint().width();
    return total;
}

QSize UiPressable::sizeHint() const
{
    const QMarginsF padding = contentPadding();
    const double width = std::max(minimumControlWidth(),
                                  padding.left() + contentWidth() + padding.right());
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

void UiPressable::layoutContent()
{
    const QMarginsF padding = contentPadding();
    const QRectF area = QRectF(rect()).marginsRemoved(padding);
    const std::vector<UiContentItem> items = contentItems();
    for (QWidget *widget : m_content) {
        const bool shown = std::any_of(items.begin(), items.end(), [widget](const auto &item) {
            return item.widget == widget;
        });
        if (!shown)
            widget->hide();
    }
    double x = area.left() + (area.width() - contentWidth()) / 2;
    for (const UiContentItem &item : items) {
        x += item.gapBefore;
        const QSize hint = item.widget->sizeHint();
        const double y = area.top() + (area.height() - hint.height()) / 2;
        item.widget->setGeometry(int(std::round(x)), int(std::round(y)), hint.width(),
                                 hint.height());
        item.widget->show();
        item.widget->update();
        x += hint.width();
    }
}

void UiPressable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const UiBorderRadius radius = borderRadius();
    const QRectF bounds = rect();
    painter.fillPath(roundedRectPath(bounds, radius), m_shown.background);
    if (!m_shown.border)
        return;
    // The border lies inside the shape; width 0 is a one-pixel hairline.
    const double width = m_shown.border->width;
    const double inset = std::max(width, 1.0) / 2;
    QPen pen(m_shown.border->color, width);
    pen.setCosmetic(width == 0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const UiBorderRadius inner = radius + UiBorderRadius::circular(-inset);
    auto clampCorner = [](double r) { return std::max(0.0, r); };
    painter.drawPath(roundedRectPath(bounds.adjusted(inset, inset, -inset, -inset),
                                     {clampCorner(inner.topLeft), clampCorner(inner.topRight),
                                      clampCorner(inner.bottomRight),
                                      clampCorner(inner.bottomLeft)}));
}
