#pragma once

#include "app_infrastructure/app_controller.h"
#include "models/tasks/base/miners_task.h"
#include "models/tasks/implementations/change_password_task.h"
#include "ui_components/input/ui_input_controller.h"
#include "util/streams/stream_subject.h"

#include <QWidget> // the inputs' focus nodes point at widgets
#include <memory>

// The change of the chosen devices' login password: the current password, the new one and its
// repeat (all required, the repeat equal to the new one), taken as typed, and whether the new
// password is kept for the next logins (on at first). It notifies on every change of an input.
class ChangePasswordDialogController : public AppChangeNotifier {
    Q_OBJECT

public:
    explicit ChangePasswordDialogController(MinersTask::Miners miners, QObject *parent = nullptr);
    ~ChangePasswordDialogController() override;

    UiInputController &currentPasswordController() const { return *_current; }
    UiInputController &newPasswordController() const { return *_new; }
    UiInputController &repeatPasswordController() const { return *_repeat; }
    StreamSubject<bool> &updateSavedPasswordSubject() { return _updateSavedPassword; }

    bool hasError() const;
    // Validates the three inputs in order; the task over the devices, or none while one is in
    // error.
    std::shared_ptr<ChangePasswordTask> createTask();

private:
    MinersTask::Miners _miners;
    UiInputController *_current;
    UiInputController *_new;
    UiInputController *_repeat;
    StreamSubject<bool> _updateSavedPassword{true};
};
