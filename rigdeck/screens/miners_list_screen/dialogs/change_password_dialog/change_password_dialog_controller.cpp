/*
 * Holds the three password inputs and the switch of the dialog, and builds the task from them. The
 * inputs are children of this object and pass their changes on as its own signal, so a listener
 * can ask hasError again. createTask is the gate: it validates first and makes a task only without
 * errors.
 */
#include "screens/miners_list_screen/dialogs/change_password_dialog/change_password_dialog_controller.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/controllers/bulk_task_parts.h"
#include "screens/common/validators/validators.h"

ChangePasswordDialogController::ChangePasswordDialogController(MinersTask::Miners miners, QObject *parent)
    : AppChangeNotifier(parent), _miners(std::move(miners)),
      _current(
          new UiInputController({.isPassword = true, .validators = {validators::notEmptyValidator}}, this)),
      _new(new UiInputController({.isPassword = true, .validators = {validators::notEmptyValidator}}, this))
{
    // The translated title of the new-password field in quotes, handed to the validator as the
    // name of what the repeat must match.
    const QString target = QLatin1Char('"') +
                           i18n::tr(QStringLiteral("miners_list.dialogs.change_password.new")) +
                           QLatin1Char('"');
    _repeat = new UiInputController({.isPassword = true,
                                     .validators = {validators::notEmptyValidator,
                                                    [this, target](const QString &text) {
                                                        // Reads the new password at validation time, not
                                                        // when the validator is made, so the repeat is
                                                        // compared with what the field holds by then.
                                                        return validators::matchTargetValidator(
                                                            text, _new->text(), target);
                                                    }}},
                                    this);
    for (UiInputController *input : {_current, _new, _repeat}) {
        connect(input, &UiInputController::changed, this, &AppChangeNotifier::changed);
        connect(input->controller(), &UiTextEditingController::textChanged, this,
                &AppChangeNotifier::changed);
    }
}

ChangePasswordDialogController::~ChangePasswordDialogController()
{
    _updateSavedPassword.close();
}

bool ChangePasswordDialogController::hasError() const
{
    return _current->error() || _new->error() || _repeat->error();
}

std::shared_ptr<ChangePasswordTask> ChangePasswordDialogController::createTask()
{
    // All three are validated before any error is looked at, so each wrong field is marked at
    // once. It also catches a later edit: with "abc" repeated as "abc" and the new password then
    // changed to "abd", the repeat fails here.
    for (UiInputController *input : {_current, _new, _repeat})
        input->validate();
    if (hasError())
        return nullptr;
    return std::make_shared<ChangePasswordTask>(_current->text(), minersByAddress(_miners), _new->text());
}
