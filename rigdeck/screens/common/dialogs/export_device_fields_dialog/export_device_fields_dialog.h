#pragma once

#include <QCoro/QCoroTask>

class MinersListLink;
class QWidget;

// Lets the user choose and order the columns of the device list's CSV export, on the stored
// export columns themselves (a cancel keeps the changes), and exports through the miners list.
QCoro::Task<void> showExportDeviceFieldsDialog(MinersListLink &minersList, QWidget *context = nullptr);
