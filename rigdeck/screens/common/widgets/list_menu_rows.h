#pragma once

#include "models/common/ordering_direction_enum.h"
#include "models/miner/miner_field_enum.h"
#include "theme/ui_theme.h"
#include "ui_components/menu/ui_menu_list_item.h"

#include <functional>
#include <optional>

class QVBoxLayout;
class UiRadioButton;

// The rows the device list's menus are made of. Every row is named for the probe and the
// tests: a field row by the field, the others by their translation key.
namespace list_menu {

// A column of rows with no margins or spacing between them.
QVBoxLayout *columnLayout(QWidget *column);
// A muted section title.
QWidget *heading(const QString &key, const UiThemePtr &theme);
QWidget *divider(const UiThemePtr &theme);
// What a menu shows when it has nothing to offer: a muted icon above the muted, centred text of
// `key`, in a box 50 u2 wide and 30 u2 high; named by the key.
QWidget *emptyBox(UiIconGlyph icon, const QString &key, const UiThemePtr &theme);

// A row with a radio mark before its label; the mark is set in place when the choice changes.
class ChoiceRow : public UiMenuListItem {
    Q_OBJECT

public:
    ChoiceRow(const QString &name, const QString &text, std::function<void()> onTap);

    bool isSelected() const;
    void setSelected(bool selected);

private:
    UiRadioButton *_mark;
};

// The heading "miners_list.header.sort_direction" and the two directions, ascending then
// descending, each with its icon at its end; the mark is set in place.
class DirectionChoice : public QWidget {
    Q_OBJECT

public:
    DirectionChoice(const UiThemePtr &theme, std::function<void(OrderingDirectionEnum)> onPick);

    void mark(OrderingDirectionEnum direction);
    std::optional<OrderingDirectionEnum> marked() const;

private:
    std::vector<ChoiceRow *> _rows;
};

// A row that opens another page of the menu: an icon, its label and a chevron at its end.
UiMenuListItem *pageRow(const QString &key, std::optional<UiIconGlyph> icon, std::function<void()> onTap);
// Makes `row` one that opens another page: a chevron at its end, and Right opens it.
void leadToPage(UiMenuListItem *row);
// An icon at the row's end, in the row's colour.
void setTrailingIcon(UiMenuListItem *row, UiIconGlyph glyph);
// A row naming a device field, with the field's icon.
UiMenuListItem *fieldRow(MinerFieldEnum field, std::function<void()> onTap);

} // namespace list_menu
