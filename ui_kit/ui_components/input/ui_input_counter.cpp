/*
 * Lays a length count and a clear button over each other at the right edge and crossfades between
 * them with one animation running from 0 (count) to 1 (button). Hover picks the end value when the
 * field has a limit; without one it stays at 1. Focus decides whether either child shows and
 * whether the widget takes any room. Changes of text, focus and theme all end in updateGeometry()
 * and place(), because the children are positioned by hand and not by a layout.
 */
#include "ui_components/input/ui_input_counter.h"

#include "effects/animate_towards.h"
#include "ui_components/input/ui_input_controller.h"
#include "ui_components/input/ui_input_icon_button.h"
#include "ui_components/text/ui_text.h"

#include <QGraphicsOpacityEffect>
#include <cmath>

namespace {

constexpr int kFadeMs = 150;
constexpr UiIconGlyph kClear = lineIcon(0xEB19);

} // namespace

UiInputCounter::UiInputCounter(UiInputController *controller, QWidget *parent)
    : UiThemedWidget(parent), _controller(controller), _count(new UiText(QString(), this)),
      _clear(new UiInputIconButton(
          kClear, [](const UiSize &size) { return 2 * size.u2() + 2 * size.u1(); },
          [](const UiColorScheme &scheme) { return scheme.accent().tint70; }, this)),
      _countOpacity(new QGraphicsOpacityEffect(_count)), _clearOpacity(new QGraphicsOpacityEffect(_clear))
{
    // Fixed in width, so a layout gives exactly what sizeHint() asks for, including nothing while
    // unfocused.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAttribute(Qt::WA_Hover);
    _count->setStyleSelector([](const UiTextStyles &styles) { return styles.body().small; });
    _count->setAttribute(Qt::WA_TransparentForMouseEvents);
    _count->setGraphicsEffect(_countOpacity);
    _clear->setGraphicsEffect(_clearOpacity);

    _fade.setDuration(kFadeMs);
    _fade.setEasingCurve(QEasingCurve::Linear);
    connect(&_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { showClear(value.toDouble()); });
    // Without a limit there is no count: the clear button shows as if the pointer were over it.
    setSuffixHovered(!controller->maxLength());

    // The text goes first, so that validate() judges the emptied field. Setting it without a
    // selection also drops the cursor.
    connect(_clear, &UiInputIconButton::clicked, controller, [controller] {
        controller->controller()->setText(QString());
        controller->validate();
    });
    // "9/12" growing to "10/12" changes the hint. place() is called as well because no resize
    // follows when the clear button is the wider child.
    connect(controller->controller(), &UiTextEditingController::textChanged, this, [this] {
        _count->setText(countText());
        updateGeometry();
        place();
    });
    connect(controller->focusNode(), &UiFocusNode::focusChanged, this, &UiInputCounter::focusChanged);
    _count->setText(countText());
    focusChanged();
}

QString UiInputCounter::countText() const
{
    const std::optional<int> limit = _controller->maxLength();
    if (!limit)
        return {};
    // size() counts UTF-16 units, so a character outside the basic plane, such as most emoji, adds
    // 2.
    return QStringLiteral("%1/%2").arg(_controller->text().size()).arg(*limit);
}

void UiInputCounter::setSuffixHovered(bool hovered)
{
    // The hidden clear button must not take a click meant for the count.
    _clear->setAttribute(Qt::WA_TransparentForMouseEvents, !hovered);
    animateTowards(_fade, hovered ? 1.0 : 0.0, isVisible());
}

void UiInputCounter::showClear(double shown)
{
    // The two opacities add up to 1: at 0.25 the count is at 0.75 and the button at 0.25.
    _countOpacity->setOpacity(1 - shown);
    _clearOpacity->setOpacity(shown);
}

void UiInputCounter::enterEvent(QEnterEvent *event)
{
    if (_controller->maxLength())
        setSuffixHovered(true);
    UiThemedWidget::enterEvent(event);
}

void UiInputCounter::leaveEvent(QEvent *event)
{
    // Without this check, leaving a field that has no limit would fade out its clear button and
    // uncover an empty count.
    if (_controller->maxLength())
        setSuffixHovered(false);
    UiThemedWidget::leaveEvent(event);
}

void UiInputCounter::focusChanged()
{
    const bool focused = _controller->focusNode()->hasFocus();
    _count->setVisible(focused);
    _clear->setVisible(focused);
    updateGeometry();
    place();
}

QSize UiInputCounter::sizeHint() const
{
    if (!_controller->focusNode()->hasFocus() || !hasTheme())
        return QSize(0, 0);
    const QSize count = _count->sizeHint();
    const QSize clear = _clear->sizeHint();
    const int padding = int(std::round(2 * theme()->size().u2()));
    // The padding ends up on the left, since place() aligns right: with padding 8, count 30 and
    // button 20 the width is 38, the count starts at 8 and the button at 18.
    return QSize(padding + std::max(count.width(), clear.width()), std::max(count.height(), clear.height()));
}

void UiInputCounter::resizeEvent(QResizeEvent *event)
{
    UiThemedWidget::resizeEvent(event);
    place();
}

void UiInputCounter::themeChanged()
{
    if (hasTheme())
        _count->setColor(theme()->colorScheme().text().secondary());
    updateGeometry();
    place();
    UiThemedWidget::themeChanged();
}

void UiInputCounter::place()
{
    if (!hasTheme())
        return;
    // Both at the end, one over the other.
    for (QWidget *child : {static_cast<QWidget *>(_count), static_cast<QWidget *>(_clear)}) {
        const QSize hint = child->sizeHint();
        child->setGeometry(width() - hint.width(), (height() - hint.height()) / 2, hint.width(),
                           hint.height());
    }
}
