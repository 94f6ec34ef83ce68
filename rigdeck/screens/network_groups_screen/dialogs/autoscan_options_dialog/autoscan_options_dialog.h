#pragma once

#include "screens/common/controllers/network_group_list_controller.h"

#include <QCoro/QCoroTask>

// Asks whether the given groups are scanned automatically, and switches them when saved.
QCoro::Task<void> showAutoscanOptionsDialog(NetworkGroupList groups);
