#pragma once

#include "app_dto/ui_dialog_constants/column_configuration_item.h"
#include "app_dto/ui_dialog_constants/miner_list_view_enums.h"
#include "app_infrastructure/app_controller.h"

#include <vector>

using ColumnList = std::vector<ColumnConfigurationItem>;

// An ordered column list with visibility: the columns of the device list or of its CSV
// export. The order of the list is the order of the columns. Every edit publishes a new list.
//
// In the device list the fields of a field group (the presets, each pool's url and worker, the
// hotel fee) share one column, that of the group's first field: the "view list" is the list
// without the other fields of each group.
class DeviceColumnsConfiguration : public AppController<ColumnList> {
public:
    explicit DeviceColumnsConfiguration(ColumnList columns, QObject *parent = nullptr);

    // The 46 default columns in their default order and visibility.
    static ColumnList defaultColumns();
    static std::unique_ptr<DeviceColumnsConfiguration> getDefaults();
    // {"model": [items]}. Reading keeps the stored items in stored order and appends every
    // default column the file lacks, in default order; throws on a malformed value.
    Json toJson() const;
    static std::unique_ptr<DeviceColumnsConfiguration> fromJson(const Json &json);

    // The items of the data mode's fields, of the header cell's fields and of the footer
    // cell's fields, in configured order, visible or not.
    ColumnList getColumns(MinerListViewModeEnum viewMode) const;
    ColumnList getHeaderConfig() const;
    ColumnList getFooterConfig() const;

    // The list without the fields that follow their group's first one, in configured order.
    ColumnList viewList() const;

    // Sets the visibility of `field`'s items only (not of the rest of its group).
    void setFieldVisibility(MinerFieldEnum field, bool isVisible);
    // Moves the item at `oldIndex` of the complete list to `newIndex`, counted as positions
    // before the removal (a move down lands one place earlier), as drag-and-drop reports them.
    void onReorder(int oldIndex, int newIndex);
    // Moves `field`'s column in the view list by `shift` places (one less when moving down)
    // and puts every group back together behind its first field.
    void onViewReorder(MinerFieldEnum field, int shift);
    void resetToDefault();
};
