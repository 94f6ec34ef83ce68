/*
 * Paints a network group's card straight onto the list's painter and answers clicks and tooltips
 * on it, without a widget for the card. The cells and the frame share ownership of their group and
 * read it while painting, whereas the value cells get texts and colours settled when their
 * descriptions are built. Painting and hit tests take their rectangles from the same geometry
 * functions, so a part moved there moves in both. Parts alike on many cards come from kept
 * pictures, found by a string that spells out their look.
 */
#include "screens/network_groups_screen/widgets/network_group_builders.h"

#include "app_extensions/value_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "effects/ui_shadow_painter.h"
#include "screens/common/app_icons.h"
#include "support/ui_border_painter.h"
#include "support/ui_kept_picture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace network_group_builders {

namespace {

QFont fontOf(const UiTheme &theme, const UiTextStyle &style)
{
    return style.font(theme.size().scale());
}

// The glyph is a character of the icon font, so the rectangle's height sets its size and the width
// only helps to centre it. Pixel sizes are whole numbers: a height of 10.4 gives 10. The painter
// keeps this font and pen afterwards, so whoever draws text next has to set its own.
void drawIcon(QPainter &painter, const UiTheme &theme, UiIconGlyph glyph, const QRectF &rect,
              const QColor &color)
{
    QFont font(QStringLiteral("remixicon"));
    font.setPixelSize(int(std::round(rect.height())));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, uiIconText(glyph));
    Q_UNUSED(theme);
}

QString elided(const QFont &font, const QString &text, double width)
{
    // The width is measured with `font`, so the text has to be painted in that same font or it may
    // overrun the width or be cut too early.
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

// A tag: a rounded box of a colour set's tint holding an icon and a text.
void drawTagBox(QPainter &painter, const UiTheme &theme, const QRectF &rect, const UiColorSet &set,
                std::optional<UiIconGlyph> icon)
{
    const double u1 = theme.size().u1();
    const double u2 = theme.size().u2();
    QPainterPath box;
    box.addRoundedRect(rect, 2 * u1, 2 * u1);
    painter.fillPath(box, set.tint10);
    painter.setPen(QPen(set.tint30, 1));
    // drawPath also fills with the painter's current brush, so the tint stays as filled above only
    // while no brush is set.
    painter.drawPath(box);
    if (icon)
        drawIcon(painter, theme, *icon,
                 QRectF(rect.left() + 2 * u1, rect.center().y() - 1.5 * u2, 3 * u2, 3 * u2), set.main);
}

void drawTagText(QPainter &painter, const UiTheme &theme, const QRectF &rect, const UiColorSet &set,
                 bool icon, const QString &text)
{
    if (text.isEmpty())
        return;
    const double u1 = theme.size().u1();
    // The text starts where the icon of drawTagBox ends, plus a gap of u1: 2 u1 of margin, then 3
    // u2 of icon. Both functions spell out the margin and the icon's size, so they have to change
    // together.
    const double x = rect.left() + 2 * u1 + (icon ? 3 * theme.size().u2() + u1 : 0);
    const QFont font = fontOf(theme, theme.textStyles().tag().small);
    painter.setFont(font);
    painter.setPen(set.main);
    const QRectF textRect(x, rect.top(), rect.right() - x - 2 * u1, rect.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, elided(font, text, textRect.width()));
}

// Colours, colour sets and icons as a kept picture's look names them.
QString colourOf(const QColor &colour)
{
    // rgba() includes the alpha, so two tints that differ in opacity alone still get different
    // texts. Opaque red becomes ffff0000.
    return QString::number(colour.rgba(), 16);
}

QString lookOf(const UiColorSet &set)
{
    return colourOf(set.main) + ',' + colourOf(set.tint10) + ',' + colourOf(set.tint30);
}

QString lookOf(UiIconGlyph glyph)
{
    return QString::number(int(glyph.font)) + ',' + QString::number(uint(glyph.codePoint), 16);
}

// The age is worked out on each call, so a shown age is the one at the last repaint. A summary
// without a scan time gives an empty text, and a scan time ahead of this machine's clock counts as
// an age of 0 instead of a negative one.
QString ageOf(const DevicesSummary &summary)
{
    if (!summary.lastScan)
        return {};
    const auto age = std::chrono::milliseconds(
        std::max<qint64>(0, summary.lastScan->msecsTo(QDateTime::currentDateTimeUtc())));
    return value_texts::toAgoShort(std::chrono::duration_cast<std::chrono::microseconds>(age), true);
}

// The title's line in a header cell: the upper half of the 10 u2 box with a description, the
// whole box without one.
QRectF titleLine(const UiTheme &theme, const QRectF &rect, const Farm &farm)
{
    const double u2 = theme.size().u2();
    const QRectF box(rect.left(), rect.center().y() - 5 * u2, rect.width(), 10 * u2);
    // With a description the title gets the upper 5 u2, and paint() puts the description in a box
    // of the same height below it. Both places test for an empty description and have to agree, or
    // the two texts would overlap or leave a gap.
    return farm.description().value_or(QString()).isEmpty()
               ? box
               : QRectF(box.left(), box.top(), box.width(), box.height() / 2);
}

QString shownTitle(const UiTheme &theme, const QRectF &rect, const Farm &farm)
{
    const QFont font = fontOf(theme, theme.textStyles().bold14());
    // The 4 u2 taken off are the arrow's room. titleRect() adds them back after the text, so even
    // a shortened title leaves space for its arrow inside the cell.
    return elided(font, farm.limitedName(), rect.width() - 4 * theme.size().u2());
}

class HeaderCell : public AppRowCell {
public:
    explicit HeaderCell(std::shared_ptr<NetworkGroupController> group) : _group(std::move(group)) { }

    // Asks for the title plus its arrow's room, up to 50 u2. A title 30 u2 long asks for 34 u2;
    // one of 60 u2 asks for 50 u2 and, given that, is shortened by shownTitle() to at most 46 u2.
    double naturalWidth(const UiTheme &theme) const override
    {
        const QFont font = fontOf(theme, theme.textStyles().bold14());
        const double title =
            QFontMetricsF(font).horizontalAdvance(_group->model().limitedName()) + 4 * theme.size().u2();
        return std::min(50 * theme.size().u2(), title);
    }

    // The title with the room of its arrow: it opens the group, and the pointer over it lights it.
    static QRectF titleRect(const UiTheme &theme, const QRectF &rect, const Farm &farm)
    {
        const QFont font = fontOf(theme, theme.textStyles().bold14());
        const QRectF line = titleLine(theme, rect, farm);
        // Measures the title as shortened, not the full name, so the clickable part ends with the
        // arrow and the rest of the line still belongs to the card.
        const double text = QFontMetricsF(font).horizontalAdvance(shownTitle(theme, rect, farm));
        const double height = QFontMetricsF(font).height();
        return QRectF(line.left(), line.center().y() - height / 2, text + 4 * theme.size().u2(), height);
    }

    void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect,
               const AppRowState &state) const override
    {
        const auto &scheme = theme.colorScheme();
        const Farm &farm = _group->model();
        // A summary that doesn't know whether the group is online counts as offline. A group
        // without any summary is not offline here and keeps the primary title colour, although
        // dimmed() counts it as dim for its values.
        const bool offline = farm.summary() && !farm.summary()->isOnline.value_or(false);
        const QFont titleFont = fontOf(theme, theme.textStyles().bold14());
        const QString description = farm.description().value_or(QString());
        const QRectF line = titleLine(theme, rect, farm);
        const bool overTitle = state.pointer && titleRect(theme, rect, farm).contains(*state.pointer);
        painter.setFont(titleFont);
        painter.setPen(overTitle ? scheme.accent().main
                       : offline ? scheme.text().secondary()
                                 : scheme.text().primary());
        const QString title = shownTitle(theme, rect, farm);
        painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, title);
        if (!description.isEmpty()) {
            const QFont font = fontOf(theme, theme.textStyles().body().small);
            painter.setFont(font);
            painter.setPen(scheme.text().secondary());
            // The description has no arrow beside it, so it may use the cell's whole width, unlike
            // the title.
            painter.drawText(QRectF(line.left(), line.bottom(), line.width(), line.height()),
                             Qt::AlignVCenter | Qt::AlignLeft, elided(font, description, rect.width()));
        }
    }

    // Only the title opens the group; elsewhere the cell leaves the click to the card.
    bool click(const UiTheme &theme, QPointF position, const QRectF &rect, Qt::KeyboardModifiers) override
    {
        if (!titleRect(theme, rect, _group->model()).contains(position))
            return false;
        _group->openGroup();
        return true;
    }

    std::vector<AppRowPart> parts(const UiTheme &theme, const QRectF &rect) const override
    {
        const Farm &farm = _group->model();
        // The part carries the full name, while the painted title may be limited and shortened.
        return {{QStringLiteral("title"), titleRect(theme, rect, farm), farm.name()}};
    }

private:
    std::shared_ptr<NetworkGroupController> _group;
};

class FooterCell : public AppRowCell {
public:
    FooterCell(std::shared_ptr<NetworkGroupController> group, MenuOpener openMenu)
        : _group(std::move(group)), _openMenu(std::move(openMenu))
    { }

    double naturalWidth(const UiTheme &theme) const override { return 62 * theme.size().u2(); }

    void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect,
               const AppRowState &) const override
    {
        const auto &scheme = theme.colorScheme();
        const FooterGeometry at = footerGeometry(theme, rect);
        const bool autoscan = _group->enabled();
        const UiColorSet &autoscanSet = autoscan ? scheme.success() : scheme.neutral();
        const auto &summary = _group->summary();
        const bool online = summary && summary->isOnline.value_or(false);
        // Three cases share the tag: never scanned takes the accent colours, online the success
        // colours, and offline or unknown the neutral ones. The icon below follows the same order
        // of tests.
        const UiColorSet &statusSet = !summary ? scheme.accent()
                                      : online ? scheme.success()
                                               : scheme.neutral();
        const UiIconGlyph statusIcon = !summary ? AppIcons::group
                                       : online ? AppIcons::online
                                                : AppIcons::offline;
        // The translation is fetched before the look is put together because it is part of it:
        // after a change of language the button's picture no longer matches the old look.
        const QString open = i18n::tr(QStringLiteral("network_groups.open"));
        // Everything but the status text looks alike on most cards, and its curves and glyphs are
        // the costly part of a card: it is painted from a kept picture.
        const QString look = QStringList{QStringLiteral("group_footer"),
                                         theme.name(),
                                         QString::number(theme.size().scale()),
                                         lookOf(autoscanSet),
                                         lookOf(statusSet),
                                         lookOf(statusIcon),
                                         colourOf(scheme.lines().line2),
                                         colourOf(scheme.text().regular()),
                                         colourOf(scheme.text().secondary()),
                                         open}
                                 .join(QLatin1Char('|'));
        // Whatever the lambda draws with has to appear in the look: the colours, the status icon,
        // the button's text, and the theme's name and scale for fonts and sizes. Something drawn
        // but not named there could show one card the picture of another. The fixed icons need no
        // mention, as they are the same for every footer.
        paintKeptPicture(painter, rect, look, [&](QPainter &picture) {
            drawTagBox(picture, theme, at.autoscan, autoscanSet, AppIcons::scan);
            drawTagBox(picture, theme, at.status, statusSet, statusIcon);
            const double u1 = theme.size().u1();
            QPainterPath button;
            button.addRoundedRect(at.open, 2 * u1, 2 * u1);
            picture.setPen(QPen(scheme.lines().line2, 1));
            picture.drawPath(button);
            const QFont font = fontOf(theme, theme.textStyles().button().small);
            picture.setFont(font);
            picture.setPen(scheme.text().regular());
            const double u2 = theme.size().u2();
            // The text is centred in what the icon leaves free: the icon lies between 6 u2 and 2
            // u2 from the button's right edge, so the text's box ends where the icon begins.
            picture.drawText(at.open.adjusted(2 * u1, 0, -6 * u2, 0), Qt::AlignCenter, open);
            drawIcon(picture, theme, AppIcons::open,
                     QRectF(at.open.right() - 6 * u2, at.open.center().y() - 2 * u2, 4 * u2, 4 * u2),
                     scheme.text().regular());
            drawIcon(picture, theme, AppIcons::more, at.menu.adjusted(u1, u1, -u1, -u1),
                     scheme.text().secondary());
        });
        // The text holds the age of the scan, which differs between groups and changes with time,
        // so it stays out of the picture. It has to come after it, or the tag's tint would cover
        // it.
        drawTagText(painter, theme, at.status, statusSet, true, statusText());
    }

    bool click(const UiTheme &theme, QPointF position, const QRectF &rect, Qt::KeyboardModifiers) override
    {
        const FooterGeometry at = footerGeometry(theme, rect);
        if (at.open.contains(position)) {
            _group->openGroup();
            return true;
        }
        if (at.menu.contains(position)) {
            // The click is taken even when no opener was given, so it never falls through to the
            // card.
            if (_openMenu)
                _openMenu(*_group, at.menu);
            return true;
        }
        // The tags do nothing on a click but still take it. Returning false here would hand it on
        // to the card and run its click action.
        return at.autoscan.contains(position) || at.status.contains(position);
    }

    QString tooltip(const UiTheme &theme, QPointF position, const QRectF &rect) const override
    {
        const FooterGeometry at = footerGeometry(theme, rect);
        if (at.autoscan.contains(position))
            return i18n::tr(_group->enabled() ? QStringLiteral("network_groups.auto_scan_enabled_tooltip")
                                              : QStringLiteral("network_groups.auto_scan_disabled_tooltip"));
        // Only a group never scanned explains its status tag; the empty text returned otherwise
        // means there is no tooltip.
        if (at.status.contains(position) && !_group->summary())
            return i18n::tr(QStringLiteral("network_groups.new_tag_tooltip"));
        return {};
    }

    std::vector<AppRowPart> parts(const UiTheme &theme, const QRectF &rect) const override
    {
        const FooterGeometry at = footerGeometry(theme, rect);
        return {{QStringLiteral("autoscan"), at.autoscan},
                {QStringLiteral("status"), at.status, statusText()},
                {QStringLiteral("open"), at.open},
                {QStringLiteral("menu"), at.menu}};
    }

private:
    // The status tag's text: the last scan's state and age, or the tag of a group never scanned.
    QString statusText() const
    {
        const auto &summary = _group->summary();
        if (!summary)
            return i18n::tr(QStringLiteral("network_groups.new"));
        // Untranslated, as in the devices' own words.
        const QString state =
            summary->isOnline.value_or(false) ? QStringLiteral("Online") : QStringLiteral("Offline");
        // A summary without a scan time shows the bare state, with no trailing space.
        const QString age = ageOf(*summary);
        return age.isEmpty() ? state : state + ' ' + age;
    }

    std::shared_ptr<NetworkGroupController> _group;
    MenuOpener _openMenu;
};

class SpacerCell : public AppRowCell {
public:
    explicit SpacerCell(std::function<double()> windowWidth) : _windowWidth(std::move(windowWidth)) { }

    // The width is asked for on each call, so the spacer can follow the window: at 1000 pixels it
    // is 71, of which 70 are space and 1 is the divider.
    double naturalWidth(const UiTheme &) const override { return 0.07 * _windowWidth() + 1; }

    void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect,
               const AppRowState &) const override
    {
        const double u2 = theme.size().u2();
        // A line one pixel wide is centred on its coordinate. With the right edge at 100 it runs
        // at 99.5 and fills exactly the last pixel column of the cell.
        const double x = rect.right() - 0.5;
        painter.setPen(QPen(theme.colorScheme().lines().line1, 1));
        painter.drawLine(QPointF(x, rect.center().y() - 2.5 * u2), QPointF(x, rect.center().y() + 2.5 * u2));
    }

private:
    std::function<double()> _windowWidth;
};

} // namespace

CardGeometry cardGeometry(const UiTheme &theme, const QRectF &row)
{
    const double u1 = theme.size().u1();
    const double u2 = theme.size().u2();
    // The card leaves u2 of its row free above and below, which keeps it apart from its
    // neighbours. From the card's left edge the checkbox spans 2 to 8 u2 and the handle 9 to 15
    // u2, inside the 17 u2 of left padding that networkGroupContainerBuilder() reserves. Moving
    // them further right means widening that padding too.
    const QRectF card = row.adjusted(0, u2, 0, -u2);
    const double y = card.center().y();
    const QRectF checkbox(card.left() + 2 * u2, y - 3 * u2, 6 * u2, 6 * u2);
    const QRectF handle(checkbox.right() + u2, y - 3 * u2, 6 * u2, 6 * u2);
    return {card, checkbox, handle, QRectF(card.left(), card.bottom() - u1, card.width(), u1)};
}

std::pair<int, int> progressFlex(double p)
{
    // Both parts are cut to whole numbers, so they need not add up to 1000: 0.25 gives 250 and
    // 750, but a third gives 333 and 666. Whoever turns them into a width has to divide by their
    // sum. Progress below 0.001 gives a filled part of 0. The argument is expected between 0 and
    // 1.
    return {int(std::trunc(p * 1000)), int(std::trunc((1 - p) * 1000))};
}

bool dimmed(const NetworkGroupController &group)
{
    const auto &summary = group.summary();
    return !summary || !summary->isOnline.value_or(false);
}

AppRowContainer networkGroupContainerBuilder(const UiTheme &theme, NetworkGroupController &group, int)
{
    const double u2 = theme.size().u2();
    // The lambdas hold this pointer, so the group lives at least as long as the container; the
    // group must already be owned by a shared pointer for this call to work. The theme is held by
    // address only and has to outlive the container.
    const auto shared = group.shared_from_this();
    AppRowContainer container;
    container.height = 14 * u2;
    container.padding = QMarginsF(17 * u2, 3 * u2, 2 * u2, 3 * u2);
    // The list builds a row's content anew for each theme it paints with.
    container.paint = [shared, theme = &theme](QPainter &painter, const QRectF &row,
                                               const AppRowState &state) {
        const auto &scheme = theme->colorScheme();
        const CardGeometry at = cardGeometry(*theme, row);
        const double u1 = theme->size().u1();
        // The antialiasing set here and the clip of the progress line must not reach what is
        // painted next, hence the matching restore() at the end.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (state.lifted)
            UiShadowPainter::paint(painter, at.card, UiBorderRadius::circular(2 * u1), theme->shadow().panel);
        // Two questions choose the border: selected or lifted picks the accent colours over the
        // line colours, and hovering picks the stronger of the pair. A dragged card is painted as
        // both hovered and lifted, so it gets the full accent.
        const bool primary = shared->isSelected() || state.lifted;
        const QColor border = primary ? (state.hovered ? scheme.accent().main : scheme.accent().tint50)
                                      : (state.hovered ? scheme.lines().line3 : scheme.lines().line1);
        // A card's outline is a long curve to stroke: its picture is kept for the cards alike.
        paintRoundedBox(painter, at.card, 2 * u1, scheme.bg().color(), UiBorderSide{1, border});

        // The checkbox, and the handle that drags the card, from a kept picture of their look.
        const bool selected = shared->isSelected();
        const bool overHandle = state.pointer && at.handle.contains(*state.pointer);
        // At rest the handle shows the group's icon; it turns into a grip once the pointer is on
        // the card or the card is being dragged.
        const UiIconGlyph grip = state.hovered || state.lifted ? AppIcons::dragHandle : AppIcons::group;
        const QColor gripColour = state.lifted ? scheme.accent().main
                                  : overHandle ? scheme.text().primary()
                                               : scheme.text().secondary();
        // A ticked box is named by two colours and an empty one by a single colour, so the two
        // states cannot share a picture. As in the footer, everything the lambda draws with has to
        // be listed.
        const QString look =
            QStringList{QStringLiteral("group_card_controls"),
                        theme->name(),
                        QString::number(theme->size().scale()),
                        selected ? colourOf(scheme.accent().main) + ',' + colourOf(scheme.colorWhite())
                                 : colourOf(scheme.lines().line3),
                        colourOf(scheme.bg().pageColor()),
                        lookOf(grip),
                        colourOf(gripColour)}
                .join(QLatin1Char('|'));
        // The picture spans both parts and the gap between them, 13 u2 wide in all. The box is
        // drawn u1 smaller on each side than the checkbox's rectangle, while a press anywhere in
        // the full rectangle counts.
        paintKeptPicture(painter, at.checkbox.united(at.handle), look, [&](QPainter &picture) {
            QPainterPath box;
            box.addRoundedRect(at.checkbox.adjusted(u1, u1, -u1, -u1), u1, u1);
            if (selected) {
                picture.fillPath(box, scheme.accent().main);
                drawIcon(picture, *theme, AppIcons::check,
                         at.checkbox.adjusted(2 * u1, 2 * u1, -2 * u1, -2 * u1), scheme.colorWhite());
            } else {
                picture.setPen(QPen(scheme.lines().line3, 1));
                picture.drawPath(box);
            }
            QPainterPath handle;
            handle.addRoundedRect(at.handle, 3 * u1, 3 * u1);
            picture.fillPath(handle, scheme.bg().pageColor());
            drawIcon(picture, *theme, grip, at.handle.adjusted(u1, u1, -u1, -u1), gripColour);
        });

        // The running refresh's progress along the bottom edge.
        const auto [filled, empty] = progressFlex(shared->progressSubject().value());
        if (filled > 0) {
            QPainterPath clip;
            clip.addRoundedRect(at.card, 2 * u1, 2 * u1);
            // The strip reaches the card's bottom corners, so without the clip its square ends
            // would stick out past the rounded outline.
            painter.setClipPath(clip);
            // On a card 400 wide, progress 0.25 gives 400 * 250 / 1000 = 100.
            const double width = at.progress.width() * filled / double(filled + empty);
            painter.fillRect(QRectF(at.progress.left(), at.progress.top(), width, at.progress.height()),
                             scheme.accent().main);
        }
        painter.restore();
    };
    container.onClick = [shared](Qt::KeyboardModifiers) { shared->handleGroupClick(); };
    container.parts = [theme = &theme](const QRectF &row) {
        const CardGeometry at = cardGeometry(*theme, row);
        return std::vector<AppRowPart>{{QStringLiteral("checkbox"), at.checkbox},
                                       {QStringLiteral("handle"), at.handle}};
    };
    return container;
}

FooterGeometry footerGeometry(const UiTheme &theme, const QRectF &footerCell)
{
    const double u2 = theme.size().u2();
    const double y = footerCell.center().y();
    // Each part starts 2 u2 after the one before it, and all are 6 u2 high and centred on the
    // cell. Measured from the cell's left edge, autoscan spans 2 to 8 u2, status 10 to 34 u2 and
    // open 36 to 56 u2.
    const QRectF autoscan(footerCell.left() + 2 * u2, y - 3 * u2, 6 * u2, 6 * u2);
    const QRectF status(autoscan.right() + 2 * u2, y - 3 * u2, 24 * u2, 6 * u2);
    const QRectF open(status.right() + 2 * u2, y - 3 * u2, 20 * u2, 6 * u2);
    const QRectF menu(open.right() + 2 * u2, y - 3 * u2, 6 * u2, 6 * u2);
    return {autoscan, status, open, menu};
}

QRectF titleRect(const UiTheme &theme, const QRectF &headerCell, const NetworkGroupController &group)
{
    // HeaderCell is private to this source, so the list reaches the title's rectangle through this
    // function and gets the same one that the cell paints and clicks with.
    return HeaderCell::titleRect(theme, headerCell, group.model());
}

// The arrow takes the last 3 u2 of the 4 u2 kept free after the title, which leaves a gap of u2.
// The header cell itself never draws it; the caller paints it over the finished row, with the
// opacity of its fade.
void paintTitleArrow(QPainter &painter, const UiTheme &theme, const QRectF &headerCell,
                     const NetworkGroupController &group, double opacity)
{
    const double u2 = theme.size().u2();
    const QRectF title = titleRect(theme, headerCell, group);
    painter.save();
    painter.setOpacity(opacity);
    drawIcon(painter, theme, AppIcons::open,
             QRectF(title.right() - 3 * u2, title.center().y() - 1.5 * u2, 3 * u2, 3 * u2),
             theme.colorScheme().accent().main);
    painter.restore();
}

std::shared_ptr<AppRowCell> networkGroupHeaderBuilder(const UiTheme &, NetworkGroupController &group)
{
    return std::make_shared<HeaderCell>(group.shared_from_this());
}

// Texts and colours are fixed at the time of the call, so new statistics show only in descriptions
// built afterwards. The fixed widths, 82 u2 together, don't depend on the values, so the columns
// line up from card to card.
std::vector<AppListItemDescription> appListItemDescriptions(const UiTheme &theme,
                                                            NetworkGroupController &group)
{
    const auto &scheme = theme.colorScheme();
    const double u2 = theme.size().u2();
    const bool dim = dimmed(group);
    const QColor secondary = scheme.text().secondary();
    const auto &summary = group.summary();
    // No value is returned both for a group never scanned and for a summary that lacks this count.
    // A count of 0 is a value and shows as 0, so "none" and "not known" stay apart.
    const auto count = [&](std::optional<int> DevicesSummary::*field) -> std::optional<QString> {
        if (!summary || !((*summary).*field))
            return std::nullopt;
        return QString::number(*((*summary).*field));
    };
    QStringList ranges;
    for (const auto &range : group.model().ranges())
        ranges.append(range.toString());
    // A dimmed card overrides even the accent and error colours with the secondary one. Otherwise
    // the given colour passes through, where nullopt means the value names no colour of its own.
    const auto colour = [&](std::optional<QColor> normal) { return dim ? std::optional(secondary) : normal; };
    return {
        {.value = QString::number(group.model().ranges().size()),
         .label = i18n::tr(QStringLiteral("network_groups.network_ranges")),
         .tooltip = ranges.join('\n'),
         .fixedWidth = 14 * u2,
         .valueColor = colour(std::nullopt)},
        {.value = count(&DevicesSummary::deviceCount),
         .label = i18n::tr(QStringLiteral("network_groups.miners")),
         .fixedWidth = 16 * u2,
         .valueColor = colour(scheme.accent().main)},
        {.value = count(&DevicesSummary::offlineCount),
         .label = i18n::tr(QStringLiteral("network_groups.offline")),
         .fixedWidth = 16 * u2,
         .valueColor = colour(std::nullopt)},
        {.value = count(&DevicesSummary::errorDevices),
         .label = i18n::tr(QStringLiteral("network_groups.errors")),
         .fixedWidth = 16 * u2,
         .valueColor = colour(scheme.error().main)},
        {.value = summary && summary->hashrate ? std::optional(summary->hashrate->toString()) : std::nullopt,
         .label = i18n::tr(QStringLiteral("network_groups.hashrate")),
         .tooltip = summary && summary->hashrate ? std::optional(summary->hashrate->toStringAsFixed(6))
                                                 : std::nullopt,
         .fixedWidth = 20 * u2,
         .valueColor = colour(std::nullopt)},
    };
}

std::shared_ptr<AppRowCell> networkGroupFooterBuilder(const UiTheme &, NetworkGroupController &group,
                                                      MenuOpener openMenu)
{
    return std::make_shared<FooterCell>(group.shared_from_this(), std::move(openMenu));
}

std::shared_ptr<AppRowCell> networkGroupSpacer(std::function<double()> windowWidth)
{
    return std::make_shared<SpacerCell>(std::move(windowWidth));
}

} // namespace network_group_builders
