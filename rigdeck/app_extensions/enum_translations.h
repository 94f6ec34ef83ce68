#pragma once

#include "dto/miner/common/cooling_mode_enum.h"
#include "dto/miner/common/miner_state_enum.h"
#include "models/common/firmware_vendor_enum.h"
#include "models/common/ordering_direction_enum.h"
#include "models/miner/miner_field_enum.h"
#include "models/settings/unlock_type_enum.h"
#include "models/tasks/types/task_state.h"
#include "runtime/logging/log_level.h"
#include "services/miners_service/list_modifiers/miner_filter_comparison_type_enum.h"

#include <QString>
#include <QStringList>

// The translated names of the engine's enums: a key prefix followed by the member's name.
QString trUnlockType(UnlockTypeEnum value);
QString trLogLevel(LogLevel value);
QString trMinerField(MinerFieldEnum value);
QString trMinerFieldShort(MinerFieldEnum value);
QString minerFieldColumnName(MinerFieldEnum value);
QString trMinerState(MinerStateEnum value);
QString trOrderingDirection(OrderingDirectionEnum value);
QString trFilterComparison(MinerFilterComparisonTypeEnum value);
QString trCoolingMode(CoolingModeEnum value);
QString trFirmwareVendor(FirmwareVendorEnum value);
QString trTaskStatus(TaskState value);

// Every key the translated enums of the GUI look up, for checking the translation files.
QStringList enumTranslationKeys();
