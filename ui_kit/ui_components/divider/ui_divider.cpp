/*
 * Draws a one-unit-thick rule, plain or broken by a title, and reports the size a layout should
 * give it. The factories set what each kind needs, and the size hint and the painting then branch
 * on the kind. A titled rule's text is a child widget that is placed first, because the painting
 * reads its geometry to find where the second line starts.
 */
#include "ui_components/divider/ui_divider.h"

#include "ui_components/text/ui_text.h"

#include <QPainter>
#include <cmath>

UiDivider::UiDivider(Kind kind, QWidget *parent) : UiThemedWidget(parent), _kind(kind)
{
    setSizePolicy(kind == Kind::vertical ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

UiDivider *UiDivider::horizontal(std::optional<double> padding, QWidget *parent)
{
    auto *divider = new UiDivider(Kind::horizontal, parent);
    divider->_padding = padding;
    return divider;
}

UiDivider *UiDivider::vertical(double height, std::optional<QColor> color, std::optional<double> padding,
                               QWidget *parent)
{
    auto *divider = new UiDivider(Kind::vertical, parent);
    divider->_height = height;
    divider->_color = color;
    divider->_padding = padding;
    return divider;
}

UiDivider *UiDivider::titled(const QString &title, std::optional<double> padding, QWidget *parent)
{
    auto *divider = new UiDivider(Kind::titled, parent);
    divider->_padding = padding;
    divider->_title = new UiText(title, divider);
    divider->_title->setStyleSelector([](const UiTextStyles &styles) { return styles.bold14(); });
    divider->_title->setMaxLines(1);
    return divider;
}

void UiDivider::setTitle(const QString &title)
{
    if (!_title)
        return;
    _title->setText(title);
    placeTitle();
    updateGeometry();
    update();
}

double UiDivider::padding() const
{
    // The fallback is worked out even when a padding is set, so a theme is needed either way.
    return _padding.value_or(3 * theme()->size().u2());
}

QColor UiDivider::color() const
{
    return _color.value_or(theme()->colorScheme().lines().line1);
}

QSize UiDivider::sizeHint() const
{
    const double p = padding();
    switch (_kind) {
    case Kind::horizontal:
        // With a padding of 12 this is 25 high; with 0, just the line itself.
        return QSize(0, int(std::ceil(1 + 2 * p)));
    case Kind::vertical:
        return QSize(int(std::ceil(1 + 2 * p)), int(std::ceil(_height)));
    case Kind::titled:
        break;
    }
    const QSize title = _title->sizeHint();
    // The 6·u2 are the short rule, the gap after it and the gap behind the title, 2·u2 each; at
    // this width nothing is left for the second rule.
    return QSize(int(std::ceil(6 * theme()->size().u2())) + title.width(),
                 int(std::ceil(2 * p)) + title.height());
}

QSize UiDivider::minimumSizeHint() const
{
    return sizeHint();
}

void UiDivider::themeChanged()
{
    placeTitle();
    UiThemedWidget::themeChanged();
}

void UiDivider::resizeEvent(QResizeEvent *event)
{
    UiThemedWidget::resizeEvent(event);
    placeTitle();
}

void UiDivider::placeTitle()
{
    // A resize can come before there is a theme to measure with.
    if (!_title || !hasTheme())
        return;
    _title->setColor(theme()->colorScheme().text().primary());
    const QSize hint = _title->sizeHint();
    _title->setGeometry(int(std::round(4 * theme()->size().u2())), (height() - hint.height()) / 2,
                        hint.width(), hint.height());
}

void UiDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double p = padding();
    switch (_kind) {
    case Kind::horizontal:
        painter.fillRect(QRectF(0, p, width(), 1), color());
        return;
    case Kind::vertical:
        painter.fillRect(QRectF(p, 0, 1, _height), color());
        return;
    case Kind::titled: {
        const double u2 = theme()->size().u2();
        const double y = std::floor(height() / 2.0);
        painter.fillRect(QRectF(0, y, 2 * u2, 1), color());
        // QRect::right() is the last column inside the title, hence the 1: with u2 at 4 and a
        // title 50 wide at 16, right() is 65 and the rule resumes at 74.
        const double restStart = _title->geometry().right() + 1 + 2 * u2;
        painter.fillRect(QRectF(restStart, y, width() - restStart, 1), color());
        return;
    }
    }
}
