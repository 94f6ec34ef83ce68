#pragma once

#include "app_dto/ui_dialog_constants/device_columns_configuration.h"

// The edits of the export columns dialog, made on the persisted export configuration itself.
namespace export_device_fields {

// Every column visible (or hidden), the order kept.
void setAllVisible(DeviceColumnsConfiguration &columns, bool visible);
// The export needs at least one visible column.
bool canExport(const DeviceColumnsConfiguration &columns);

} // namespace export_device_fields
