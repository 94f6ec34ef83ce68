/*
 * Switches all export columns at once and tells whether an export has any column to write.
 */
#include "screens/common/dialogs/export_device_fields_dialog/export_device_fields.h"

#include <algorithm>

namespace export_device_fields {

void setAllVisible(DeviceColumnsConfiguration &columns, bool visible)
{
    // Changed as a copy and handed back whole, so the model is updated once.
    ColumnList items = columns.model();
    for (auto &item : items)
        item.isVisible = visible;
    columns.updateModel(std::move(items));
}

bool canExport(const DeviceColumnsConfiguration &columns)
{
    return std::any_of(columns.model().begin(), columns.model().end(),
                       [](const auto &item) { return item.isVisible; });
}

} // namespace export_device_fields
