/*
 * Keeps the chosen operation and the inputs, and turns them into an add or a remove task on
 * request. Changes of the key and of the operation are forwarded as one signal, from which the
 * dialog refreshes its footer and the description.
 */
#include "screens/miners_list_screen/dialogs/edit_api_key_dialog/edit_api_key_dialog_controller.h"

#include "app_infrastructure/localization/translator.h"
#include "models/tasks/implementations/add_api_key_task.h"
#include "models/tasks/implementations/remove_api_key_task.h"
#include "screens/common/controllers/bulk_task_parts.h"
#include "screens/common/validators/validators.h"

EditApiKeyDialogController::EditApiKeyDialogController(MinersTask::Miners miners, QObject *parent)
    : AppChangeNotifier(parent), _miners(std::move(miners)), _operation(new UiInputController({}, this)),
      _key(new UiInputController({.maxLength = maxKeyLength, .validators = {validators::notEmptyValidator}},
                                 this)),
      _description(new UiInputController({}, this))
{
    // The key's own changes and its text edits are separate signals, and both are forwarded.
    connect(_key, &UiInputController::changed, this, &AppChangeNotifier::changed);
    connect(_key->controller(), &UiTextEditingController::textChanged, this, &AppChangeNotifier::changed);
    // Fills the operation field, which would otherwise start empty although the flag is already
    // false.
    setRemoving(false);
}

void EditApiKeyDialogController::setRemoving(bool removing)
{
    // The text and the flag are both set before the signal, so listeners see them agree.
    _operation->controller()->setText(
        i18n::tr(QStringLiteral("miners_list.dialogs.edit_api_key.") +
                 (removing ? QStringLiteral("remove") : QStringLiteral("add"))));
    _removing = removing;
    emit changed();
}

std::shared_ptr<MinersTask> EditApiKeyDialogController::createTask()
{
    // A value from validate is an error, so a filled optional stops here.
    if (_key->validate())
        return nullptr;
    MinersTask::Miners devices = minersByAddress(_miners);
    // A description typed before the switch to removing is still held but is not passed on.
    if (_removing)
        return std::make_shared<RemoveApiKeyTask>(_key->text(), std::move(devices));
    return std::make_shared<AddApiKeyTask>(_key->text(), _description->text(), std::move(devices));
}
