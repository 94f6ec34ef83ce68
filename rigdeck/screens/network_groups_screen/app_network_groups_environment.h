#pragma once

#include "screens/common/controllers/network_groups_environment.h"

#include <QPointer>
#include <QWidget>

// The groups screen's controllers in the window: the system clock, the keyboard as the last
// input event left it, the confirmation dialog, the import and the miners list route.
class AppNetworkGroupsEnvironment : public NetworkGroupsEnvironment {
public:
    // Dialogs open over the window of `context`.
    explicit AppNetworkGroupsEnvironment(QWidget *context) : _context(context) { }

    std::shared_ptr<AppClock> clock() const override;
    QDateTime now() const override;
    Qt::KeyboardModifiers keyboardModifiers() const override;
    QCoro::Task<bool> confirm(ConfirmationRequest request) override;
    void openImport(NetworkGroupListController &list) override;
    QCoro::Task<void> openMinersList(std::shared_ptr<NetworkGroupController> group) override;

private:
    QPointer<QWidget> _context;
};
