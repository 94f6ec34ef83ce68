/*
 * Builds menu rows, headings and empty boxes from translation keys, enum values and theme sizes,
 * and reports taps through the callbacks it is given. The new rows and boxes have no parent yet,
 * so the caller owns them until a layout or parent takes them. The direction choice puts a heading
 * above two radio rows, and its rows get their end icon from the same helper as the rows that open
 * a page.
 */
#include "screens/common/widgets/list_menu_rows.h"

#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "popover_menu.h"
#include "screens/common/app_icons.h"
#include "screens/common/miners_list_icons.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/radio_button/ui_radio_button.h"
#include "ui_components/text/ui_text.h"

#include <QVBoxLayout>

namespace list_menu {

// The layout installs itself on `column`, which must not have a layout yet.
QVBoxLayout *columnLayout(QWidget *column)
{
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QWidget *heading(const QString &key, const UiThemePtr &theme)
{
    auto *title = new UiText(i18n::tr(key));
    title->setObjectName(key);
    title->setColor(theme->colorScheme().text().secondary());
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    const int side = int(4 * theme->size().u2());
    const int across = int(2 * theme->size().u1());
    layout->setContentsMargins(side, across, side, across);
    layout->addWidget(title);
    return box;
}

QWidget *divider(const UiThemePtr &theme)
{
    return UiDivider::horizontal(theme->size().u2());
}

QWidget *emptyBox(UiIconGlyph icon, const QString &key, const UiThemePtr &theme)
{
    const QColor muted = theme->colorScheme().text().secondary();
    const double u2 = theme->size().u2();
    auto *empty = new QWidget;
    empty->setObjectName(key);
    // Fractions are cut off, not rounded: a u2 of 4.25 gives 212 by 127, from 212.5 and 127.5.
    empty->setFixedSize(int(50 * u2), int(30 * u2));
    auto *box = new QVBoxLayout(empty);
    box->setContentsMargins(int(2 * u2), int(u2), int(2 * u2), int(u2));
    box->setSpacing(int(u2));
    // This stretch and the equal one at the end share the spare height, which keeps icon and text
    // centred as a group.
    box->addStretch(1);
    auto *glyph = new UiIcon(icon, [](const UiSize &size) { return 8 * size.u2(); });
    glyph->setColor(muted);
    box->addWidget(glyph, 0, Qt::AlignHCenter);
    // A width of its own: a long text wraps at it and is as tall as its lines.
    auto *text = new UiText(i18n::tr(key));
    // What the box's 50 u2 leave between its two side margins of 2 u2.
    text->setMaximumWidth(int(46 * u2));
    text->setColor(muted);
    text->setTextAlign(Qt::AlignCenter);
    box->addWidget(text);
    box->addStretch(1);
    return empty;
}

// `text` is shown as given, whereas heading and pageRow translate their key; `name` serves as the
// object name alone.
ChoiceRow::ChoiceRow(const QString &name, const QString &text, std::function<void()> onTap)
    : UiMenuListItem(text), _mark(new UiRadioButton)
{
    setObjectName(name);
    setLeading(_mark);
    setOnTap(std::move(onTap));
}

bool ChoiceRow::isSelected() const
{
    return _mark->isSelected();
}

void ChoiceRow::setSelected(bool selected)
{
    _mark->setSelected(selected);
}

DirectionChoice::DirectionChoice(const UiThemePtr &theme, std::function<void(OrderingDirectionEnum)> onPick)
{
    auto *layout = columnLayout(this);
    layout->addWidget(heading(QStringLiteral("miners_list.header.sort_direction"), theme));
    for (auto [direction, icon] : {std::pair{OrderingDirectionEnum::asc, MinersListIcons::sortAscending},
                                   std::pair{OrderingDirectionEnum::desc, MinersListIcons::sortDescending}}) {
        // The callback just passes the direction to onPick and does not move the mark itself; the
        // owner does that with mark().
        auto *row = new ChoiceRow(enumNameText(direction), trOrderingDirection(direction),
                                  [onPick, direction] { onPick(direction); });
        setTrailingIcon(row, icon);
        _rows.push_back(row);
        layout->addWidget(row);
    }
}

// Row i stands for the enum value i here and in marked(), so the constructor has to add the rows
// in the enum's numeric order. A new direction needs its row at the matching place, or the wrong
// row is marked.
void DirectionChoice::mark(OrderingDirectionEnum direction)
{
    for (std::size_t i = 0; i < _rows.size(); ++i)
        _rows[i]->setSelected(OrderingDirectionEnum(i) == direction);
}

// Reads the answer back from the radio marks, as no separate copy of the choice is kept. The first
// marked row wins, and no marked row gives nullopt.
std::optional<OrderingDirectionEnum> DirectionChoice::marked() const
{
    for (std::size_t i = 0; i < _rows.size(); ++i)
        if (_rows[i]->isSelected())
            return OrderingDirectionEnum(i);
    return std::nullopt;
}

UiMenuListItem *pageRow(const QString &key, std::optional<UiIconGlyph> icon, std::function<void()> onTap)
{
    auto *row = new UiMenuListItem(i18n::tr(key));
    row->setObjectName(key);
    row->setIcon(icon);
    row->setOnTap(std::move(onTap));
    leadToPage(row);
    return row;
}

// Shared with pageRow, so a row built elsewhere can be made to open a page in the same way.
void leadToPage(UiMenuListItem *row)
{
    setTrailingIcon(row, AppIcons::chevronRight);
    PopoverMenu::markOpensPage(row);
}

void setTrailingIcon(UiMenuListItem *row, UiIconGlyph glyph)
{
    // The glyph is captured by value, so the builder can run after this function has returned. It
    // makes a new icon on every call, in the colour handed to it then.
    row->setTrailingBuilder([glyph](const UiTheme &, bool, const QColor &color) -> QWidget * {
        auto *icon = new UiIcon(glyph, [](const UiSize &size) { return 4 * size.u2(); });
        icon->setColor(color);
        return icon;
    });
}

UiMenuListItem *fieldRow(MinerFieldEnum field, std::function<void()> onTap)
{
    auto *row = new UiMenuListItem(trMinerField(field));
    row->setObjectName(enumNameText(field));
    row->setIcon(MinersListIcons::fieldIcon(field));
    row->setOnTap(std::move(onTap));
    return row;
}

} // namespace list_menu
