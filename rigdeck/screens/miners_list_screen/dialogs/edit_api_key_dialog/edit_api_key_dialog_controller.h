#pragma once

#include "app_infrastructure/app_controller.h"
#include "models/tasks/base/miners_task.h"
#include "ui_components/input/ui_input_controller.h"

#include <QWidget> // the inputs' focus nodes point at widgets
#include <memory>

// Adds an API key (with a description) to the chosen devices, or removes one from them: the
// operation (adding at first) with its translated name in a read-only field, the key (required,
// at most 32 characters) and the description, which only the adding uses. It notifies on every
// change of the key and of the operation.
class EditApiKeyDialogController : public AppChangeNotifier {
    Q_OBJECT

public:
    static constexpr int maxKeyLength = 32;

    explicit EditApiKeyDialogController(MinersTask::Miners miners, QObject *parent = nullptr);

    UiInputController &operationController() const { return *_operation; }
    UiInputController &keyController() const { return *_key; }
    UiInputController &descriptionController() const { return *_description; }
    bool isRemoving() const { return _removing; }
    void setRemoving(bool removing);

    bool hasError() const { return _key->error().has_value(); }
    // Validates the key; the add or remove task over the devices, or none while the key is in
    // error.
    std::shared_ptr<MinersTask> createTask();

private:
    MinersTask::Miners _miners;
    UiInputController *_operation;
    UiInputController *_key;
    UiInputController *_description;
    bool _removing = false;
};
