#pragma once

#include "app_dto/ui_dialog_constants/device_columns_configuration.h"
#include "theme/ui_theme.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class MinerListController;
class QVBoxLayout;
class UiCheckbox;
class UiMenuListItem;

// The shift `DeviceColumnsConfiguration::onViewReorder` takes for the body row at `from`
// dropped at `to` (a row position counted before the row is taken out), so that the body
// rows afterwards stand as dropped: moved down, the column lands right after the body column
// above the drop point; moved up, right before the one below it. None when the row is dropped
// on its own place. `body` is the body's fields in order, `view` the configuration's view list.
std::optional<int> columnDropShift(const ColumnList &view, const std::vector<MinerFieldEnum> &body, int from,
                                   int to);

// Which columns the list shows in the current data mode and in what order: the fixed header
// and footer columns, and the data mode's columns, whose rows are dragged by their icon. The
// locked columns' boxes cannot change. Every change goes straight into the view column
// configuration; reset restores it and leaves the popover open.
class MinerListColumnsMenu : public QWidget {
    Q_OBJECT

public:
    // `back`, when given, leads out of the menu (it is a page of another).
    MinerListColumnsMenu(MinerListController &list, std::function<void()> back, UiThemePtr theme,
                         QWidget *parent = nullptr);

    // The body's fields as shown, top to bottom.
    const std::vector<MinerFieldEnum> &bodyFields() const { return _body; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row {
        MinerFieldEnum field;
        UiMenuListItem *item;
        UiCheckbox *box;
    };

    void follow();
    void buildRows();
    Row addRow(QVBoxLayout *layout, const ColumnConfigurationItem &item, bool orderable);
    // The body position a drag at `y` (in this widget) would drop at.
    int dropPosition(int y) const;
    void showDropLine();

    QPointer<MinerListController> _list;
    MinerListViewModeEnum _mode;
    UiThemePtr _theme;
    QWidget *_rowsBox;
    QWidget *_rows = nullptr;
    std::vector<Row> _fixed;
    std::vector<Row> _orderable;
    std::vector<MinerFieldEnum> _body;
    // The body row being dragged and the drop position under the pointer.
    std::optional<int> _dragged;
    int _dropAt = 0;
    QWidget *_dropLine = nullptr;
};
