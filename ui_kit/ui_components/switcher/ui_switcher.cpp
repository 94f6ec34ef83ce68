/*
 * Keeps the on/off value apart from what is drawn: two animations run between 0 and 1, one for the
 * track's colour and one for the knob's place. Taps and owner updates both set the value and call
 * showValue(), which sends both animations to the same target; their steps trigger the repaints.
 * Only a tap emits changed().
 */
#include "ui_components/switcher/ui_switcher.h"

#include "effects/animate_towards.h"
#include "effects/ui_curves.h"
#include "ui_extensions/ui_border_radius.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int kAnimationMs = 200;

} // namespace

UiSwitcher::UiSwitcher(std::optional<bool> value, QWidget *parent)
    : UiTappable(parent), _value(value.value_or(false)), _given(value)
{
    // The shape is computed inside the function, so the constructor itself needs no theme.
    makeFocusable([this] {
        const UiSize &size = theme()->size();
        return UiFocusOutline::Shape{UiBorderRadius::circular(3 * size.u2()), size.u1(), 0, size.u1(),
                                     theme()->colorScheme().accent().main};
    });
    setCursor(Qt::PointingHandCursor);
    _tint.setDuration(kAnimationMs);
    _tint.setEasingCurve(QEasingCurve::Linear);
    _knob.setDuration(kAnimationMs);
    _knob.setEasingCurve(uiEaseInOutCubic());
    for (QVariantAnimation *animation : {&_tint, &_knob})
        connect(animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    showValue(_value, false);
}

void UiSwitcher::setValue(std::optional<bool> value)
{
    // Remembered even when the value is not taken. If the owner passed false and a tap turned the
    // switch on, another false equals the previous one and is ignored; after the owner passes
    // true, false turns it off.
    const std::optional<bool> previous = std::exchange(_given, value);
    if (!value || *value == _value || value == previous)
        return;
    _value = *value;
    showValue(_value, true);
}

QSize UiSwitcher::sizeHint() const
{
    const double u2 = theme()->size().u2();
    return QSize(int(std::ceil(6 * u2)), int(std::ceil(3 * u2)));
}

void UiSwitcher::tapped()
{
    _value = !_value;
    // The new value is in place before the signal, so a handler reading value() or calling
    // setValue() with it finds them in agreement.
    showValue(_value, true);
    emit changed(_value);
}

void UiSwitcher::showValue(bool value, bool animate)
{
    const double target = value ? 1.0 : 0.0;
    // A switch that is not visible goes to its target without animating.
    for (QVariantAnimation *animation : {&_tint, &_knob})
        animateTowards(*animation, target, animate && isVisible());
    update();
}

void UiSwitcher::paintEvent(QPaintEvent *)
{
    const UiThemePtr t = theme();
    const UiColorScheme &scheme = t->colorScheme();
    const double u1 = t->size().u1();
    const double u2 = t->size().u2();
    const QRectF track(0, 0, 6 * u2, 3 * u2);
    const double knob = 3 * u2 - 2 * u1;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedRectPath(track, UiBorderRadius::circular(3 * u2)),
                     lerpColor(scheme.text().secondary(), scheme.accent().main, tintStrength()));
    // The knob keeps a gap of u1 at either end. With u1 at 4 and u2 at 8 the track is 48 wide, the
    // knob 16 and the travel 24, so its left edge runs from 4 to 28.
    const double travel = track.width() - 2 * u1 - knob;
    const QRectF knobRect(u1 + travel * knobPosition(), (track.height() - knob) / 2, knob, knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.bg().color());
    painter.drawEllipse(knobRect);
}
