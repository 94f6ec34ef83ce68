/*
 * Paints a translated title in the centre of a themed widget, looking up text, font and colour at
 * each paint, so a repaint picks up a new language or theme.
 */
#include "navigation/route_placeholder.h"

#include "infrastructure/localization/translator.h"

#include <QPainter>

RoutePlaceholder::RoutePlaceholder(QString titleKey, QWidget *parent)
    : UiThemedWidget(parent), _titleKey(std::move(titleKey))
{ }

void RoutePlaceholder::paintEvent(QPaintEvent *)
{
    // Before a theme is set, nothing is painted.
    if (!hasTheme())
        return;
    const auto theme = this->theme();
    QPainter painter(this);
    const auto style = theme->textStyles().header().medium;
    painter.setFont(style.font(theme->size().scale()));
    painter.setPen(theme->colorScheme().text().secondary());
    painter.drawText(rect(), Qt::AlignCenter, i18n::tr(_titleKey));
}
