/*
 * Shows the list's columns as rows with checkboxes and lets the data mode's own columns be dragged
 * into another order. Taps, drops and the reset write to the shared view configuration and do not
 * touch the rows themselves; follow() compares that configuration with the rows on show and either
 * sets the boxes or has buildRows() make new rows. A drag runs through eventFilter(): the press
 * stores the row, moves update the drop line, and the release turns the drop position into a shift
 * by columnDropShift().
 */
#include "screens/miners_list_screen/menu/miner_list_columns_menu.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/common/widgets/list_menu_rows.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

using F = MinerFieldEnum;

// Rows of these fields are disabled together with their boxes and get no tap handler.
constexpr F lockedColumns[] = {F::ip, F::mac, F::model, F::lockState, F::minerStatus};

bool isLocked(F field)
{
    return std::ranges::find(lockedColumns, field) != std::end(lockedColumns);
}

DeviceColumnsConfiguration &viewColumns()
{
    return UiDialogConstants::currentOrDefaults().columnsConfiguration().viewConfiguration();
}

std::vector<F> fieldsOf(const ColumnList &columns)
{
    std::vector<F> fields;
    for (const ColumnConfigurationItem &item : columns)
        fields.push_back(item.column);
    return fields;
}

// A field missing from the view gives view.size(), not -1.
int viewIndex(const ColumnList &view, F field)
{
    return int(std::ranges::find(view, field, &ColumnConfigurationItem::column) - view.begin());
}

} // namespace

// Works on two lists because the view can hold columns the body does not show. With view ip, A, B,
// X, C and body A, B, C, dropping A at 2 gives 2 - 1 + 1 = 2, so A lands right after B and before
// X. Dropping C at 0 gives 1 - 4 = -3, so C lands right before A.
std::optional<int> columnDropShift(const ColumnList &view, const std::vector<MinerFieldEnum> &body, int from,
                                   int to)
{
    // `to` counts gaps, so it may equal body.size(), the gap after the last row. The gaps `from`
    // and `from + 1` both touch the dragged row and mean no move.
    if (from < 0 || from >= int(body.size()) || to < 0 || to > int(body.size()) || to == from ||
        to == from + 1)
        return std::nullopt;
    const int dragged = viewIndex(view, body[std::size_t(from)]);
    // onViewReorder lands a move down one place before `dragged + shift`.
    if (to > from)
        return viewIndex(view, body[std::size_t(to - 1)]) - dragged + 1;
    return viewIndex(view, body[std::size_t(to)]) - dragged;
}

// The data mode is read once here, so the menu keeps the mode it was opened with.
MinerListColumnsMenu::MinerListColumnsMenu(MinerListController &list, std::function<void()> back,
                                           UiThemePtr theme, QWidget *parent)
    : QWidget(parent), _list(&list), _mode(list.viewMode().value()), _theme(std::move(theme))
{
    setObjectName(QStringLiteral("miners_list.columns_menu"));
    auto *layout = list_menu::columnLayout(this);
    if (back) {
        layout->addWidget(new AppTitledBackMenuItem(i18n::tr(QStringLiteral("miners_list.header.columns")),
                                                    std::move(back)));
        layout->addWidget(list_menu::divider(_theme));
    }
    const QString resetKey = QStringLiteral("miners_list.header.columns_reset");
    auto *reset = new UiMenuListItem(i18n::tr(resetKey));
    reset->setObjectName(resetKey);
    reset->setIcon(AppIcons::reset);
    reset->setColor(_theme->colorScheme().accent().main);
    // Only the configuration changes here; the rows catch up in follow() when the list reports a
    // change.
    reset->setOnTap([] { viewColumns().resetToDefault(); });
    layout->addWidget(reset);
    layout->addWidget(list_menu::divider(_theme));
    layout->addWidget(list_menu::heading(QStringLiteral("miners_list.header.columns_order"), _theme));
    _rowsBox = new QWidget;
    _rowsBox->setFixedWidth(int(50 * _theme->size().u2()));
    list_menu::columnLayout(_rowsBox);
    layout->addWidget(new UiDefaultMenuWrapper(_theme, _rowsBox), 1);
    buildRows();
    // Connected after buildRows(), since follow() compares with the rows and fields stored there.
    connect(&list, &AppChangeNotifier::changed, this, &MinerListColumnsMenu::follow);
}

// The rows are built anew when the order changes; a change of visibility only sets the boxes.
void MinerListColumnsMenu::follow()
{
    const DeviceColumnsConfiguration &columns = viewColumns();
    const ColumnList body = columns.getColumns(_mode);
    // Header columns come first and footer columns after them, the order in which buildRows()
    // fills _fixed, so that one index fits both lists below.
    std::vector<ColumnConfigurationItem> fixed = columns.getHeaderConfig();
    std::ranges::copy(columns.getFooterConfig(), std::back_inserter(fixed));
    if (fieldsOf(body) != _body || fixed.size() != _fixed.size() ||
        !std::ranges::equal(fixed, _fixed, {}, &ColumnConfigurationItem::column, &Row::field)) {
        // New rows during a drag would take away the row under the pointer and make the index in
        // _dragged stale. The release calls follow() again to catch up.
        if (!_dragged)
            buildRows();
        return;
    }
    for (std::size_t i = 0; i < body.size(); ++i)
        _orderable[i].box->setValue(body[i].isVisible);
    for (std::size_t i = 0; i < fixed.size(); ++i)
        _fixed[i].box->setValue(fixed[i].isVisible);
}

// The old rows are hidden now but deleted later, because this can run from within a tap or mouse
// event of one of them. _body, _orderable and _fixed are refilled together, as the other methods
// match them by index.
void MinerListColumnsMenu::buildRows()
{
    if (_rows) {
        _rows->hide();
        _rows->deleteLater();
    }
    _rows = new QWidget;
    auto *layout = list_menu::columnLayout(_rows);
    _fixed.clear();
    _orderable.clear();
    const DeviceColumnsConfiguration &columns = viewColumns();
    for (const ColumnConfigurationItem &item : columns.getHeaderConfig())
        _fixed.push_back(addRow(layout, item, false));
    layout->addWidget(list_menu::divider(_theme));
    const ColumnList body = columns.getColumns(_mode);
    _body = fieldsOf(body);
    for (const ColumnConfigurationItem &item : body)
        _orderable.push_back(addRow(layout, item, true));
    layout->addWidget(list_menu::divider(_theme));
    for (const ColumnConfigurationItem &item : columns.getFooterConfig())
        _fixed.push_back(addRow(layout, item, false));
    // A child of _rows but not in its layout, so it can be placed freely over the rows. It goes
    // away with them and is made anew each time.
    _dropLine = new QWidget(_rows);
    _dropLine->setAutoFillBackground(true);
    QPalette palette = _dropLine->palette();
    palette.setColor(QPalette::Window, _theme->colorScheme().accent().main);
    _dropLine->setPalette(palette);
    _dropLine->hide();
    _rowsBox->layout()->addWidget(_rows);
}

// Body rows differ from fixed ones in three ways: their column name, a drag handle in place of the
// icon while hovered, and the event filter that makes them draggable.
MinerListColumnsMenu::Row MinerListColumnsMenu::addRow(QVBoxLayout *layout,
                                                       const ColumnConfigurationItem &item, bool orderable)
{
    const F field = item.column;
    auto *row = new UiMenuListItem(orderable ? minerFieldColumnName(field) : trMinerField(field));
    row->setObjectName(QStringLiteral("column.") + enumNameText(field));
    row->setIconBuilder([field, orderable](const UiTheme &, bool hovered, const QColor &color) -> QWidget * {
        auto *icon =
            new UiIcon(orderable && hovered ? AppIcons::dragHandle : MinersListIcons::fieldIcon(field),
                       [](const UiSize &size) { return 4 * size.u2(); });
        icon->setColor(color);
        return icon;
    });
    auto *box = new UiCheckbox(item.isVisible);
    row->setTrailing(box);
    if (isLocked(field)) {
        row->setEnabled(false);
        box->setEnabled(false);
    } else {
        // A box without a value counts as unchecked, so the tap makes the column visible. The box
        // itself is set by follow().
        row->setOnTap([box, field] { viewColumns().setFieldVisibility(field, box->value() != true); });
    }
    if (orderable)
        row->installEventFilter(this);
    layout->addWidget(row);
    return {field, row, box};
}

// Sees the mouse events of body rows before the rows do. Returning true keeps an event from the
// row, so a drag does not also count as a tap; a press off the handle returns false and stays an
// ordinary click.
bool MinerListColumnsMenu::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto *row = static_cast<QWidget *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress) {
        // Only the icon, a drag handle under the pointer, starts a drag.
        const auto *icon = row->findChild<UiIcon *>();
        // The grab area runs half an icon width past the icon: one 16 wide whose right edge is at
        // 25 can be grabbed up to x = 33.
        const bool onHandle = icon && mouse->position().x() <= icon->geometry().right() + icon->width() / 2;
        if (mouse->button() != Qt::LeftButton || !onHandle)
            return false;
        const auto found = std::ranges::find(_orderable, row, &Row::item);
        _dragged = int(found - _orderable.begin());
        _dropAt = *_dragged;
        return true;
    }
    if (!_dragged)
        return false;
    // The pressed row keeps getting the moves after the pointer leaves it, so its y must be mapped
    // to _rows, where the row geometries are measured.
    _dropAt = dropPosition(row->mapTo(_rows, mouse->position().toPoint()).y());
    if (type == QEvent::MouseMove) {
        showDropLine();
        return true;
    }
    // Cleared before the configuration changes, or follow() would still hold back the rebuild.
    const int from = *std::exchange(_dragged, std::nullopt);
    _dropLine->hide();
    // Copied out, since a rebuild replaces _body.
    const F field = _body[std::size_t(from)];
    if (const auto shift = columnDropShift(viewColumns().viewList(), _body, from, _dropAt))
        viewColumns().onViewReorder(field, *shift);
    follow();
    return true;
}

// Counts the rows whose middle lies above y, which is in the coordinates of _rows. With middles at
// 19, 59 and 99, y = 70 gives 2, the gap before the third row; below them all it gives the row
// count.
int MinerListColumnsMenu::dropPosition(int y) const
{
    int position = 0;
    for (const Row &row : _orderable)
        if (y > row.item->geometry().center().y())
            ++position;
    return position;
}

void MinerListColumnsMenu::showDropLine()
{
    if (_orderable.empty())
        return;
    // The gap after the last row has no row of its own, so the line goes to the bottom edge of the
    // last one.
    const QRect edge = _dropAt < int(_orderable.size()) ? _orderable[std::size_t(_dropAt)].item->geometry()
                                                        : _orderable.back().item->geometry();
    const int y = _dropAt < int(_orderable.size()) ? edge.top() : edge.bottom();
    _dropLine->setGeometry(0, y - 1, _rows->width(), 2);
    _dropLine->raise();
    _dropLine->show();
}
