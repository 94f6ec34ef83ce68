#pragma once

#include <QCoro/QCoroTask>

class NetworkGroupListController;
class QWidget;

// Opens the palette of commands for the selected groups and completes once it has closed and
// the chosen command has run.
QCoro::Task<void> showGroupsCommandsDialog(NetworkGroupListController &groupList, QWidget *context = nullptr);
