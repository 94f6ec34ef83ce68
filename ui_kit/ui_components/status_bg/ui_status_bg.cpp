/*
 * Draws a rounded frame around one child and passes a text colour down to it through the palette.
 * Three free functions map a type and theme to the background, text and border colours. A type or
 * theme change runs through themeChanged(), which sets the padding and either fades or sets the
 * text colour, while background and border are looked up at each paint and so change without a
 * fade. Hover affects the border alone.
 */
#include "ui_components/status_bg/ui_status_bg.h"

#include "ui_extensions/ui_border_radius.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The colour set of the tinted types; absent for the plain ones.
const UiColorSet *tintSet(UiStatusBgType type, const UiColorScheme &scheme)
{
    // The plain types page, section and disabled end in the default branch, and callers take null
    // as the sign to choose a colour themselves.
    switch (type) {
    case UiStatusBgType::success:
        return &scheme.success();
    case UiStatusBgType::focus:
        return &scheme.accent();
    case UiStatusBgType::warning:
        return &scheme.warning();
    case UiStatusBgType::danger:
        return &scheme.danger();
    case UiStatusBgType::error:
        return &scheme.error();
    default:
        return nullptr;
    }
}

} // namespace

// Tinted types are settled first; of the plain ones, disabled falls to the default and is fully
// transparent, so what lies behind shows through.
QColor getBackground(UiStatusBgType type, const UiTheme &theme)
{
    const UiColorScheme &scheme = theme.colorScheme();
    if (const UiColorSet *set = tintSet(type, scheme))
        return set->tint04;
    switch (type) {
    case UiStatusBgType::page:
        return scheme.bg().pageColor();
    case UiStatusBgType::section:
        return scheme.bg().color();
    default:
        return QColor(0, 0, 0, 0);
    }
}

QColor getTextColor(UiStatusBgType type, const UiTheme &theme)
{
    const UiColorScheme &scheme = theme.colorScheme();
    if (const UiColorSet *set = tintSet(type, scheme))
        return set->main;
    return type == UiStatusBgType::disabled ? scheme.text().disabled() : scheme.text().regular();
}

QColor getBorderColor(UiStatusBgType type, const UiTheme &theme, bool hovered)
{
    const UiColorScheme &scheme = theme.colorScheme();
    if (const UiColorSet *set = tintSet(type, scheme))
        return hovered ? set->tint70 : set->tint30;
    // A disabled box keeps the resting line even when hovered.
    if (type == UiStatusBgType::disabled || !hovered)
        return scheme.lines().line1;
    return scheme.lines().line2;
}

UiStatusBg::UiStatusBg(UiStatusBgType type, QWidget *child, QWidget *parent)
    : UiThemedWidget(parent), _type(type)
{
    auto *layout = new QVBoxLayout(this);
    // The layout makes the child a child of this box, which then deletes it.
    layout->addWidget(child);
    _textColorAnimation.setDuration(200);
    connect(&_textColorAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &color) { applyTextColor(color.value<QColor>()); });
}

void UiStatusBg::setType(UiStatusBgType type)
{
    _type = type;
    // The type decides the text colour, so the same path as for a theme change applies it, with
    // the fade.
    themeChanged();
}

void UiStatusBg::setHoverable(bool hoverable, std::optional<Qt::CursorShape> cursor)
{
    _hoverable = hoverable;
    if (hoverable && cursor)
        setCursor(*cursor);
    else
        unsetCursor();
    // Hover starts over as false until the next Enter event, so a frame that stops being hoverable
    // loses its highlight.
    _hovered = false;
    update();
}

void UiStatusBg::themeChanged()
{
    // setType() can come before there is a theme; the type is stored and its colour follows once
    // the theme arrives.
    if (!hasTheme())
        return;
    const UiThemePtr t = theme();
    const int padding = qRound(2 * t->size().u2());
    layout()->setContentsMargins(padding, padding, padding, padding);
    const QColor textColor = getTextColor(_type, *t);
    // A fade still running would go on overwriting the colour set below.
    _textColorAnimation.stop();
    // Fading needs a colour to start from and someone to see it, so the first colour, or one set
    // while hidden, applies at once.
    if (_textColor && isVisible() && *_textColor != textColor) {
        _textColorAnimation.setStartValue(*_textColor);
        _textColorAnimation.setEndValue(textColor);
        _textColorAnimation.start();
    } else {
        applyTextColor(textColor);
    }
    UiThemedWidget::themeChanged();
}

void UiStatusBg::applyTextColor(const QColor &color)
{
    // Recorded at every step, so a fade interrupted halfway starts the next one from the colour on
    // screen.
    _textColor = color;
    QPalette colors = palette();
    // Child widgets without a window text colour of their own inherit this one.
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
}

bool UiStatusBg::event(QEvent *event)
{
    if ((event->type() == QEvent::Enter || event->type() == QEvent::Leave) && _hoverable) {
        _hovered = event->type() == QEvent::Enter;
        update();
    }
    return UiThemedWidget::event(event);
}

void UiStatusBg::paintEvent(QPaintEvent *)
{
    const UiThemePtr t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a unit inward, the 1-wide pen stays within the widget. The radius shrinks alike: with
    // u1 at 4 the path has 7.5 and the outer edge 8.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = roundedRectPath(box, UiBorderRadius::circular(2 * t->size().u1() - 0.5));
    painter.fillPath(shape, getBackground(_type, *t));
    painter.setPen(QPen(getBorderColor(_type, *t, _hovered), 1));
    painter.drawPath(shape);
}
