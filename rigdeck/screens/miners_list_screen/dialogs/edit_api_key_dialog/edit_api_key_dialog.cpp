/*
 * Builds the dialog around one controller that holds its state: an operation field with a menu,
 * the key and the description. Choosing an operation changes the controller, whose change signal
 * then shows or hides the description. Saving asks the controller for a task and closes the dialog
 * with it, and the awaiting coroutine returns that task to the caller. The callbacks share
 * ownership of the controller, because the inputs refer to its parts by plain pointers.
 */
#include "screens/miners_list_screen/dialogs/edit_api_key_dialog/edit_api_key_dialog.h"

#include "app_dto/task/task_type_enum.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/task_dialog_parts.h"
#include "screens/miners_list_screen/dialogs/edit_api_key_dialog/edit_api_key_dialog_controller.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_list_item.h"

#include <QVBoxLayout>

namespace edit_api_key_dialog {

namespace {

using Close = UiDialogCloseOf<std::shared_ptr<Task>>;

// The read-only operation field whose menu switches between adding and removing.
QWidget *operationField(const std::shared_ptr<EditApiKeyDialogController> &controller)
{
    // The field cannot be typed in; its text is the translated operation that the controller
    // writes on each switch. The menu is built anew at each call of the builder, which holds the
    // controller by shared pointer.
    auto *field = new UiInput({
        .controller = &controller->operationController(),
        .readOnly = true,
        .label = i18n::tr(QStringLiteral("miners_list.dialogs.edit_api_key.operation")),
        .menuBuilder = [controller](const PopoverMenuContentBuilderParams &params) -> QWidget * {
            auto *list = new QWidget;
            auto *rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
            // False comes first, so adding stands above removing. The same key names the item and
            // ends its translation key: "add" gives "miners_list.dialogs.edit_api_key.add".
            for (const bool removing : {false, true}) {
                const QString key = removing ? QStringLiteral("remove") : QStringLiteral("add");
                auto *item =
                    new UiMenuListItem(i18n::tr(QStringLiteral("miners_list.dialogs.edit_api_key.") + key));
                item->setObjectName(key);
                // The flag is captured by value, since the loop variable is gone by the time of
                // the tap.
                item->setOnTap([controller, removing, close = params.close] {
                    controller->setRemoving(removing);
                    close();
                });
                rows->addWidget(item);
            }
            return list;
        },
    });
    field->setObjectName(QStringLiteral("operation"));
    return field;
}

} // namespace

QCoro::Task<std::shared_ptr<Task>> show(QWidget *context, MinersTask::Miners miners)
{
    // Must come before the theme is read from the context for the dialog's width below.
    if (!context)
        context = app_dialog::defaultContext();
    const auto controller = std::make_shared<EditApiKeyDialogController>(std::move(miners));
    auto dialog = showAppDialog<std::shared_ptr<Task>>(
        [controller](const Close &) {
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(operationField(controller));
            auto *key =
                new UiInput({.controller = &controller->keyController(),
                             .label = i18n::tr(QStringLiteral("miners_list.dialogs.edit_api_key.key"))});
            key->setObjectName(QStringLiteral("key"));
            column->addWidget(key);
            // Visible from the start without a call, as the controller begins with adding; the
            // connection below only follows later changes. The description is the connection's
            // context, so the slot is not called once that widget is destroyed.
            auto *description = new UiInput(
                {.controller = &controller->descriptionController(),
                 .label = i18n::tr(QStringLiteral("miners_list.dialogs.edit_api_key.description"))});
            description->setObjectName(QStringLiteral("description"));
            column->addWidget(description);
            // The description is the adding's only; its text stays while removing.
            QObject::connect(
                controller.get(), &AppChangeNotifier::changed, description,
                [description, c = controller.get()] { description->setVisible(!c->isRemoving()); });
            return content;
        },
        {.title = i18n::tr(QStringLiteral("miners_list.dialogs.edit_api_key.title")),
         .titleIcon = task_type::icon(TaskTypeEnum::configureApiKey),
         .width = 104 * UiTheme::of(context)->size().u2()},
        [controller](const Close &close) {
            // Cancelling closes with an empty optional, saving with a filled one, so the two stay
            // distinct up to the end of the await.
            return task_dialog_parts::footer(
                [close] { close(std::nullopt); },
                {.label = i18n::tr(QStringLiteral("miners_list.dialogs.edit_api_key.save")),
                 .onPressed =
                     [controller, close] {
                         // No task means the key failed validation; the dialog then stays open for
                         // the user to correct it. The explicit conversion turns the miners task
                         // into the base type that the close function takes.
                         if (auto task = controller->createTask())
                             close(std::shared_ptr<Task>(task));
                     }},
                controller.get(), [c = controller.get()] { return !c->hasError(); });
        },
        context);
    // Both a cancel and a dismissal without a result arrive as an empty optional and become a null
    // pointer, which callers must check before they queue the task.
    const std::optional<std::shared_ptr<Task>> task = co_await std::move(dialog);
    co_return task ? *task : nullptr;
}

} // namespace edit_api_key_dialog
