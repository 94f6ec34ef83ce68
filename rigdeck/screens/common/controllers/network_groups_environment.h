#pragma once

#include "app_infrastructure/app_clock.h"
#include "screens/common/dialogs/confirmation_request.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <memory>

class NetworkGroupController;
class NetworkGroupListController;

// What the groups screen's controllers need of the window around them: time, the keyboard
// state, questions to the user, the import and the miners list. The window gives the real
// ones; tests give their own clock and answers.
class NetworkGroupsEnvironment {
public:
    virtual ~NetworkGroupsEnvironment() = default;

    // The clock of the statistics loop's pauses.
    virtual std::shared_ptr<AppClock> clock() const = 0;
    // The local date and time, for the names of exported files.
    virtual QDateTime now() const = 0;
    // The modifier keys held now.
    virtual Qt::KeyboardModifiers keyboardModifiers() const = 0;
    // True only when the user confirms; a held Ctrl confirms without asking.
    virtual QCoro::Task<bool> confirm(ConfirmationRequest request) = 0;
    // Lets the user choose files of groups to import into `list`.
    virtual void openImport(NetworkGroupListController &list) = 0;
    // Shows the group in the miners list and completes when that list has closed; at once when
    // the window has no content navigator.
    virtual QCoro::Task<void> openMinersList(std::shared_ptr<NetworkGroupController> group) = 0;
};
