/*
 * Paints a fixed-size selection mark straight from its selected flag and the theme, with no state
 * in between. The setter stores the flag and asks for a repaint; paintEvent then reads the flag,
 * the sizes and the colours afresh.
 */
#include "ui_components/radio_button/ui_radio_button.h"

#include <QPainter>
#include <cmath>

UiRadioButton::UiRadioButton(bool selected, QWidget *parent) : UiThemedWidget(parent), _selected(selected)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Lets clicks fall through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UiRadioButton::setSelected(bool selected)
{
    _selected = selected;
    update();
}

QSize UiRadioButton::sizeHint() const
{
    // The ring is 3 u2 wide, so this leaves half a u2 free around it.
    const int side = int(std::ceil(4 * theme()->size().u2()));
    return QSize(side, side);
}

void UiRadioButton::paintEvent(QPaintEvent *)
{
    const UiThemePtr t = theme();
    const UiColorScheme &scheme = t->colorScheme();
    const double u1 = t->size().u1();
    const double u2 = t->size().u2();
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QColor accent = scheme.accent().main;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double ring = 3 * u2;
    painter.setPen(QPen(_selected ? accent : scheme.text().regular(), 1));
    painter.setBrush(Qt::NoBrush);
    // The 1-wide pen straddles its path, so the radius shrinks by 0.5 to keep the outer edge at
    // ring / 2.
    painter.drawEllipse(centre, ring / 2 - 0.5, ring / 2 - 0.5);
    if (!_selected)
        return;
    const double dot = 2 * u2 - u1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(centre, dot / 2, dot / 2);
}
