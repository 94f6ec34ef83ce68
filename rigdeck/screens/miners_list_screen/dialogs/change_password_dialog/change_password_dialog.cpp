/*
 * Shows the password dialog and turns its outcome into a created task. One controller is shared by
 * the content, the footer and the coroutine: the inputs write to it, the footer's action asks it
 * for the task and closes the dialog with that task. After the close the coroutine reads the
 * switch and the new password from it and packs them into the callback that runs when the task has
 * finished.
 */
#include "screens/miners_list_screen/dialogs/change_password_dialog/change_password_dialog.h"

#include "app_dto/task/task_type_enum.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/controllers/saved_unlock_password.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/task_dialog_parts.h"
#include "screens/common/settings/settings_sections.h"
#include "screens/miners_list_screen/dialogs/change_password_dialog/change_password_dialog_controller.h"
#include "ui_components/input/ui_input.h"

#include <QVBoxLayout>

namespace change_password_dialog {

QCoro::Task<CreatedTask> show(QWidget *context, std::shared_ptr<NetworkGroupController> group,
                              MinersTask::Miners miners)
{
    if (!context)
        context = app_dialog::defaultContext();
    // Shared, because the builder closures hold it while the dialog is up and the coroutine still
    // reads it after the dialog has closed.
    const auto controller = std::make_shared<ChangePasswordDialogController>(std::move(miners));
    using Close = UiDialogCloseOf<std::shared_ptr<Task>>;
    const QString action = task_type::trAction(TaskTypeEnum::changePassword);
    auto dialog = showAppDialog<std::shared_ptr<Task>>(
        [controller](const Close &) {
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            const auto input = [&](UiInputController &input, const char *name, const char *labelKey) {
                auto *field =
                    new UiInput({.controller = &input, .label = i18n::tr(QString::fromLatin1(labelKey))});
                field->setObjectName(QString::fromLatin1(name));
                // The field is made without a parent; adding it to the layout installed on content
                // makes it content's child, so it is deleted with content.
                column->addWidget(field);
            };
            input(controller->currentPasswordController(), "current-password",
                  "miners_list.dialogs.change_password.old");
            input(controller->newPasswordController(), "new-password",
                  "miners_list.dialogs.change_password.new");
            input(controller->repeatPasswordController(), "repeat-password",
                  "miners_list.dialogs.change_password.repeat");
            column->addWidget(settings_sections::switchSection(
                i18n::tr(QStringLiteral("miners_list.dialogs.change_password.update_saved")),
                controller->updateSavedPasswordSubject(),
                i18n::tr(QStringLiteral("miners_list.dialogs.change_password.update_saved_desc"))));
            return content;
        },
        {.title = action,
         .titleIcon = task_type::icon(TaskTypeEnum::changePassword),
         .width = 104 * UiTheme::of(context)->size().u2()},
        [controller, action](const Close &close) {
            // Cancel closes with nullopt, which the coroutine tells apart from a task. The
            // predicate passed last only reads the errors the inputs already have, while pressing
            // the action validates them anew.
            return task_dialog_parts::footer([close] { close(std::nullopt); },
                                             {.label = action,
                                              .onPressed =
                                                  [controller, close] {
                                                      // With an input in error there is no task, close is
                                                      // not called and the dialog stays open for the user
                                                      // to correct it.
                                                      if (auto task = controller->createTask())
                                                          close(std::shared_ptr<Task>(task));
                                                  }},
                                             controller.get(),
                                             [c = controller.get()] { return !c->hasError(); });
        },
        context);
    // The coroutine is suspended here until the dialog closes. An empty optional means cancelled
    // and yields a CreatedTask without a task or callback.
    const std::optional<std::shared_ptr<Task>> task = co_await std::move(dialog);
    if (!task)
        co_return CreatedTask{};
    // Read now rather than when the task ends: the callback then carries plain copies and needs
    // neither the dialog nor its controller.
    const bool keep = controller->updateSavedPasswordSubject().value();
    const QString password = controller->newPasswordController().text();
    co_return CreatedTask{.task = *task, .onFinished = [group, keep, password](const Task &finished) {
                              // Stored only once a device took the new password, and while the
                              // group is there.
                              if (!keep || !group || group->isDisposed() || finished.results().empty())
                                  return;
                              // Results are keyed by iteration, so each key is translated back to
                              // a device address. An iteration without an address is left out:
                              // results for iterations 0 and 2, both with addresses, give two
                              // entries.
                              std::vector<DeviceIpAddress> took;
                              if (const auto *devices = dynamic_cast<const MinersTask *>(&finished))
                                  for (const auto &[iteration, result] : finished.results())
                                      if (auto address = devices->getIpByIteration(iteration))
                                          took.push_back(std::move(*address));
                              saved_unlock_password::store(*group, password, took);
                          }};
}

} // namespace change_password_dialog
