#pragma once

#include "screens/common/widgets/app_button.h"
#include "ui_components/dialog/ui_dialog.h"

#include <QString>
#include <functional>

class AppChangeNotifier;
class QWidget;
class UiTag;
class UiTheme;

// What the task dialogs of the device list share.
namespace task_dialog_parts {

// The tag beside a title that counts the chosen devices.
UiTag *selectedCount(int count);
// A footer of a cancel button and the dialog's primary button beside it; `save` is the
// primary button's look and action (its type is primary). With `enabled`, the primary button
// is enabled while it answers yes, asked again on each notification of `notifier`.
QWidget *footer(const std::function<void()> &cancel, AppButtonSpec save,
                const AppChangeNotifier *notifier = nullptr, std::function<bool()> enabled = {});
// The wanted size of a dialog in u2, fitted into the window of `context`.
QSizeF fittedSize(QWidget *context, double widthUnits, double heightUnits);

} // namespace task_dialog_parts
