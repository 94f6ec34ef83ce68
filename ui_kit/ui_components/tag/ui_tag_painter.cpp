/*
 * Measures and draws a tag without creating a widget, using the same theme functions as the
 * widget. The natural size comes from width() and height(); paint() calls both to place the box,
 * then draws background and border, icon and label in that order. No state is held here between
 * calls: everything follows from the theme and the spec passed in.
 */
#include "ui_components/tag/ui_tag_painter.h"

#include "support/ui_border_painter.h"
#include "support/ui_laid_text.h"
#include "support/ui_text_width.h"
#include "ui_components/icon/ui_icon.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont labelFont(const UiTheme &theme, const UiTagSpec &spec)
{
    return getLabelStyle(spec.size, theme).font(theme.size().scale());
}

// A side of 0 or less falls back to the line height of the label's font, which also works for a
// tag with an icon and no label.
double iconSide(const UiTheme &theme, const UiTagSpec &spec)
{
    return spec.iconSide > 0 ? spec.iconSide : QFontMetricsF(labelFont(theme, spec)).height();
}

} // namespace

double UiTagPainter::height(const UiTheme &theme, const UiTagSpec &spec)
{
    return getHeight(spec.size, theme);
}

double UiTagPainter::width(const UiTheme &theme, const UiTagSpec &spec)
{
    double content = spec.label.isEmpty() ? 0 : uiTextWidth(labelFont(theme, spec), spec.label);
    // The gap belongs between icon and label, so an icon alone adds just its side.
    if (spec.icon)
        content += iconSide(theme, spec) + (spec.label.isEmpty() ? 0 : theme.size().u2());
    const double padded = content + 2 * getPadding(spec.size, theme);
    // The largest of three widths wins. A label 30 wide with padding 8 makes 46; with a minWidth
    // of 60 and a unit of 4 (lower limit 12), the tag is 60 wide.
    return std::max({padded, spec.minWidth, 3 * theme.size().u2()});
}

QRectF UiTagPainter::paint(QPainter &painter, const UiTheme &theme, const UiTagSpec &spec, const QRectF &rect)
{
    const double tagHeight = height(theme, spec);
    // The width is held to that of the rect, but the height is not: in a rect lower than the tag,
    // the box sticks out equally above and below.
    const QRectF box(rect.left(), rect.center().y() - tagHeight / 2,
                     std::min(rect.width(), width(theme, spec)), tagHeight);
    painter.save();
    // Multiplied with the opacity already set, so a tag at 0.5 in a row painted at 0.5 comes out
    // at 0.25. The restore() at the end gives the caller back its own opacity, font and pen.
    painter.setOpacity(painter.opacity() * spec.opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    // A painted tag tracks no interaction, so its background is the one for an empty set of
    // states.
    const QColor background =
        spec.overrideBackground.value_or(getBackgroundColorProperty(spec.type, theme, spec.tagTheme)({}));
    paintRoundedBox(painter, box, getBorderRadius(spec.size, theme), background,
                    getBorderSideProperty(spec.type, theme, spec.tagTheme));
    const QColor foreground = getForegroundColorProperty(spec.type, theme, spec.tagTheme);
    const double padding = getPadding(spec.size, theme);
    QRectF content = box.adjusted(padding, 0, -padding, 0);
    double contentWidth = width(theme, spec) - 2 * padding;
    if (contentWidth < content.width()) // a tag widened to its minimum centres its content
        content.adjust((content.width() - contentWidth) / 2, 0, 0, 0);
    if (spec.icon) {
        const double side = iconSide(theme, spec);
        UiIcon::paint(painter, QRectF(content.left(), box.center().y() - side / 2, side, side), *spec.icon,
                      foreground);
        content.setLeft(content.left() + side + theme.size().u2());
    }
    if (!spec.label.isEmpty()) {
        // Lists paint the same few labels (states, model tags) in row after row.
        const QFont font = labelFont(theme, spec);
        // The label may have been measured to exactly the room left, so it is laid out with 1 to
        // spare.
        const QStaticText &shown = uiKeptLaidText(spec.label, font, content.width() + 1);
        painter.setFont(font);
        painter.setPen(foreground);
        painter.drawStaticText(QPointF(content.left(), content.center().y() - shown.size().height() / 2),
                               shown);
    }
    painter.restore();
    return box;
}
