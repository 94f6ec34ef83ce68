/*
 * Measures, places and paints a value cell from its description alone, keeping no state of its
 * own. `width` measures the texts, `layout` turns that and the options into rectangles, and
 * `paint` draws into them. All of them take fonts and line heights from `TextLine`, so a change
 * there moves measuring and drawing together. The spacing comes from the theme's size units; the
 * worked numbers below take u2 as 5, its value at scale 1.
 */
#include "screens/common/value_group/app_value_group_painter.h"

#include "support/ui_laid_text.h"
#include "support/ui_text_width.h"
#include "ui_components/icon/ui_icon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

// A size added to the app's enum would come out as medium until it gets its own case here.
UiValueGroupSizeEnum kitSize(AppValueGroupSizeEnum size)
{
    return size == AppValueGroupSizeEnum::small ? UiValueGroupSizeEnum::small : UiValueGroupSizeEnum::medium;
}

// One line of a style: its font and the height it takes.
struct TextLine {
    QFont font;
    double height;

    // `font` must stay declared before `height`: members are initialised in that order, and a
    // style without a line height takes it from the font.
    TextLine(const UiTextStyle &style, double scale)
        : font(style.font(scale)), height(style.lineHeight(scale).value_or(QFontMetricsF(font).height()))
    { }

    // Makes the font smaller until the text fits `room`.
    void shrinkToFit(const QString &text, double room)
    {
        // Text does not scale exactly with its font, so each round measures again. At 12 pt, a
        // text 120 wide in a room of 60 goes to 12 × 60 / 120 − 0.1 = 5.9 pt. The 0.1 makes every
        // round shrink the font, and the floor of 1 pt ends the loop even when the room is 0.
        // `height` keeps the style's value, so a shrunk text stays centred in the same line.
        for (double natural = width(text); natural > room && font.pointSizeF() > 1; natural = width(text))
            font.setPointSizeF(std::max(1.0, font.pointSizeF() * room / natural - 0.1));
    }

    double width(const QString &text) const { return uiTextWidth(font, text); }

    // The text elided to the rectangle's width, its glyphs centred in the line; lists paint the
    // same few texts (labels, states, units) in row after row.
    void paint(QPainter &painter, const QRectF &rect, const QString &text, const QColor &color) const
    {
        // Static text is drawn from its top left corner, not its baseline, so half the spare
        // height goes above it: glyphs 14 high in a line of 20 start 3 down.
        const QStaticText &shown = uiKeptLaidText(text, font, rect.width());
        painter.setFont(font);
        painter.setPen(color);
        painter.drawStaticText(QPointF(rect.left(), rect.top() + (rect.height() - shown.size().height()) / 2),
                               shown);
    }
};

double dividerSpace(const UiTheme &theme, const AppValueGroupOptions &options)
{
    return options.hideDivider ? 0 : 4 * theme.size().u2() + 1;
}

// The icon's side, 2 × u2, and a gap of u1 before the label; `layout` uses the same side for the
// icon's rectangle.
double iconSpace(const UiTheme &theme, const AppListItemDescription &description)
{
    return description.icon ? 2 * theme.size().u2() + theme.size().u1() : 0;
}

} // namespace

UiTextStyle getValueStyle(AppValueGroupSizeEnum size, const UiTheme &theme)
{
    return getValueStyle(kitSize(size), theme);
}

UiTextStyle getDescriptionStyle(AppValueGroupSizeEnum size, const UiTheme &theme)
{
    return getDescriptionStyle(kitSize(size), theme);
}

// Depends on the theme only, so cells with and without a label get the same height in a row.
double AppValueGroupPainter::height(const UiTheme &theme)
{
    return 30 * theme.size().scale() + theme.size().u2();
}

QString AppValueGroupPainter::valueText(const AppListItemDescription &description)
{
    static const QString absent = QStringLiteral("--");
    // "--" never gets units, while "65" with "°C" gives "65°C". An empty value still counts as
    // present and shows its units alone.
    if (!description.value || *description.value == absent)
        return absent;
    return *description.value + description.valueUnits.value_or(QString());
}

double AppValueGroupPainter::width(const UiTheme &theme, const AppListItemDescription &description,
                                   const AppValueGroupOptions &options)
{
    // The fixed width includes the divider's space: a cell fixed at 100 leaves 79 for its column.
    if (description.fixedWidth)
        return *description.fixedWidth;
    const double scale = theme.size().scale();
    double content = TextLine(getValueStyle(description.size, theme), scale).width(valueText(description));
    if (description.label) {
        const TextLine label(getDescriptionStyle(description.size, theme), scale);
        content = std::max(content, iconSpace(theme, description) + label.width(*description.label));
    }
    // Rounded up so that a text is not elided for a fraction: content 60.2 wide gets 61, or 82
    // with the divider.
    return dividerSpace(theme, options) + std::ceil(content);
}

AppValueGroupGeometry AppValueGroupPainter::layout(const UiTheme &theme,
                                                   const AppListItemDescription &description,
                                                   const AppValueGroupOptions &options, const QRectF &rect)
{
    const UiSize &size = theme.size();
    AppValueGroupGeometry geometry;
    if (!options.hideDivider) {
        // With a label the divider is 25 long, without one 15, centred on the rectangle either
        // way.
        const double length = (description.label ? 5 : 3) * size.u2();
        geometry.divider = QRectF(rect.left() + 2 * size.u2(), rect.center().y() - length / 2, 1, length);
    }
    const double left = rect.left() + dividerSpace(theme, options);
    // Kept from going negative: a rectangle 10 wide is used up by the 21 of the divider's space
    // and leaves a column of 0.
    const double available = std::max(0.0, rect.right() - left);
    const bool fills = options.expanded || description.fixedWidth.value_or(0) != 0;
    // The divider's space is already taken off `available`, so the width is asked for without it.
    // In a rectangle 200 wide with a divider, 179 remain: content of 60 takes 60, an expanded cell
    // the whole 179.
    const double columnWidth =
        fills ? available : std::min(available, width(theme, description, {.hideDivider = true}));

    const double valueHeight = TextLine(getValueStyle(description.size, theme), size.scale()).height;
    const double labelHeight =
        description.label ? TextLine(getDescriptionStyle(description.size, theme), size.scale()).height : 0;
    // Value and label are centred as one block. In a height of 35, lines of 18 and 12 start at 2.5
    // and 20.5; in reverse order the label starts at 2.5 and the value at 14.5.
    const double top = rect.top() + (rect.height() - valueHeight - labelHeight) / 2;
    const double valueTop = options.reverseValueOrder ? top + labelHeight : top;
    geometry.value = QRectF(left, valueTop, columnWidth, valueHeight);
    // An icon belongs to the label's row, so without a label it gets no place and `width` does not
    // count it.
    if (description.label) {
        const QRectF row(left, options.reverseValueOrder ? top : top + valueHeight, columnWidth, labelHeight);
        const double indent = iconSpace(theme, description);
        if (description.icon) {
            const double side = 2 * size.u2();
            geometry.icon = QRectF(row.left(), row.center().y() - side / 2, side, side);
        }
        // The indent is held to the row's width, so a very narrow column gives an empty label
        // rectangle, not one of negative width.
        geometry.label = row.adjusted(std::min(indent, row.width()), 0, 0, 0);
    }
    return geometry;
}

bool AppValueGroupPainter::valueFits(const UiTheme &theme, const AppListItemDescription &description,
                                     const AppValueGroupOptions &options, const QRectF &rect)
{
    const double room = layout(theme, description, options, rect).value.width();
    TextLine value(getValueStyle(description.size, theme), theme.size().scale());
    value.font = valueFont(theme, description, room);
    // Half a pixel is forgiven: in a room of 60, a text of 60.4 fits and one of 60.6 does not. A
    // value that shrinks can still fail here once its font has reached the 1 pt floor.
    return value.width(valueText(description)) <= room + 0.5;
}

// Both `paint` and `valueFits` take the font from here, so the check measures what is drawn.
// Without `fitValue` the style's font stays and a long value is elided.
QFont AppValueGroupPainter::valueFont(const UiTheme &theme, const AppListItemDescription &description,
                                      double width)
{
    TextLine value(getValueStyle(description.size, theme), theme.size().scale());
    if (description.fitValue)
        value.shrinkToFit(valueText(description), width);
    return value.font;
}

QColor AppValueGroupPainter::valueColor(const UiTheme &theme, const AppListItemDescription &description)
{
    return description.valueColor.value_or(theme.colorScheme().text().primary());
}

QColor AppValueGroupPainter::labelColor(const UiTheme &theme, const AppListItemDescription &description)
{
    return description.descriptionColor.value_or(theme.colorScheme().text().secondary());
}

void AppValueGroupPainter::paint(QPainter &painter, const UiTheme &theme,
                                 const AppListItemDescription &description,
                                 const AppValueGroupOptions &options, const QRectF &rect, bool paintValue)
{
    const AppValueGroupGeometry geometry = layout(theme, description, options, rect);
    const double scale = theme.size().scale();
    painter.save();
    // Intersecting keeps the clip a caller has already set, and the save and restore around the
    // painting give back its clip, pen and font.
    painter.setClipRect(rect, Qt::IntersectClip);
    if (geometry.divider)
        painter.fillRect(*geometry.divider, theme.colorScheme().lines().line1);
    if (paintValue) {
        TextLine value(getValueStyle(description.size, theme), scale);
        value.font = valueFont(theme, description, geometry.value.width());
        value.paint(painter, geometry.value, valueText(description), valueColor(theme, description));
    }
    if (geometry.label) {
        const QColor color = labelColor(theme, description);
        // `layout` sets the label and icon rectangles only when the description has those parts,
        // which is what the dereferences below rely on.
        if (geometry.icon)
            UiIcon::paint(painter, *geometry.icon, *description.icon, color);
        TextLine(getDescriptionStyle(description.size, theme), scale)
            .paint(painter, *geometry.label, *description.label, color);
    }
    painter.restore();
}
