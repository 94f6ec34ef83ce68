#pragma once

#include "screens/common/controllers/network_group_list_controller.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

// Opens the group editor: a new group without source groups, the edit of one, or the merge of
// any other number; completes when it has closed and a saved group has been handed to the list
// (the removal of merged groups, which asks first, goes on by itself).
QCoro::Task<void> showEditGroupDialog(NetworkGroupListController &groupList,
                                      std::optional<NetworkGroupList> sources, QWidget *context = nullptr);
