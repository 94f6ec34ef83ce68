#include "ui_components/divider/ui_divider.h"

#include "ui_components/text/ui_text.h"

#include <QPainter>
#include <cmath>

UiDivider::UiDivider(Kind kind, QWidget *parent) : UiThemedWidget(parent), m_kind(kind)
{
    setSizePolicy(kind == Kind::vertical ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                  QSizePolicy::Fixed);
}

UiDivider *UiDivider::horizontal(std::optional<double> padding, QWidget *parent)
{
    auto *divider = new UiDivider(Kind::horizontal, parent);
    divider->m_padding = padding;
    return divider;
}

UiDivider *UiDivider::vertical(double height, std::optional<QColor> color,
                               std::optional<double> padding, QWidget *parent)
{
    auto *divider = new UiDivider(Kind::vertical, parent);
    divider->m_height = height;
    divider->m_color = color;
    divider->m_padding = padding;
    return divider;
}

UiDivider *UiDivider::titled(const QString &title, std::optional<double> padding,
                             QWidget *parent)
{
    auto *divider = new UiDivider(Kind::titled, parent);
    divider->m_padding = padding;
    divider->m_title = new UiText(title, divider);
    divider->m_title->setStyleSelector([](const UiTextStyles &styles) { return styles.bold14(); });
    divider->m_title->setMaxLines(1);
    return divider;
}

double UiDivider::padding() const
{
    return m_padding.value_or(3 * theme()->size().u2());
}

QColor UiDivider::color() const
{
    return m_color.value_or(theme()->colorScheme().lines().line1);
}

QSize UiDivider::sizeHint() const
{
    const double p = padding();
    switch (m_kind) {
    case Kind::horizontal:
        return QSize(0, int(std::ceil(1 + 2 * p)));
    case Kind::vertical:
        return QSize(int(std::ceil(1 + 2 * p)), int(std::ceil(m_height)));
    case Kind::titled:
        break;
    }
    const QSize title = m_title->sizeHint();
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
    if (!m_title || !hasTheme())
        return;
    m_title->setColor(theme()->colorScheme().text().primary());
    const QSize hint = m_title->sizeHint();
    m_title->setGeometry(int(std::round(4 * theme()->size().u2())),
                         (height() - hint.height()) / 2, hint.width(), hint.height());
}

void UiDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double p = padding();
    switch (m_kind) {
    case Kind::horizontal:
        painter.fillRect(QRectF(0, p, width(), 1), color());
        return;
    case Kind::vertical:
        painter.fillRect(QRectF(p, 0, 1, m_height), color());
        return;
    case Kind::titled: {
        const double u2 = theme()->size().u2();
        const double y = std::floor(height() / 2.0);
        painter.fillRect(QRectF(0, y, 2 * u2, 1), color());
        const double restStart = m_title->geometry().right() + 1 + 2 * u2;
        painter.fillRect(QRectF(restStart, y, width() - restStart, 1), color());
        return;
    }
    }
}
