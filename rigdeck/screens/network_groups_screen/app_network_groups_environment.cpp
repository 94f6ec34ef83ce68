/*
 * Answers the groups controllers from the running application. Clock, time and keyboard are read
 * at the call, while the confirmation and the miners list are coroutines that stay suspended until
 * the dialog has answered or the opened page is destroyed.
 */
#include "screens/network_groups_screen/app_network_groups_environment.h"

#include "navigation/app_navigator.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/miners_list_screen_args.h"
#include "screens/common/rigdeck_app.h"
#include "util/completer.h"

#include <QGuiApplication>

std::shared_ptr<AppClock> AppNetworkGroupsEnvironment::clock() const
{
    return AppClock::system();
}

QDateTime AppNetworkGroupsEnvironment::now() const
{
    return QDateTime::currentDateTime();
}

Qt::KeyboardModifiers AppNetworkGroupsEnvironment::keyboardModifiers() const
{
    return QGuiApplication::keyboardModifiers();
}

QCoro::Task<bool> AppNetworkGroupsEnvironment::confirm(ConfirmationRequest request)
{
    auto asking = showConfirmationDialog(std::move(request), _context);
    const auto answer = co_await std::move(asking);
    // A dialog that ends without an answer counts as a refusal.
    co_return answer.value_or(false);
}

void AppNetworkGroupsEnvironment::openImport(NetworkGroupListController &list)
{
    AppDialogs::current().showImportDialog(_context, {}, &list);
}

QCoro::Task<void> AppNetworkGroupsEnvironment::openMinersList(std::shared_ptr<NetworkGroupController> group)
{
    AppNavigator *navigator = RigdeckApp::rootNavigator();
    // With no navigator the task finishes at once, as if the list had already been closed.
    if (!navigator)
        co_return;
    navigator->push(
        {QStringLiteral("/miners_list"), QVariant::fromValue(MinersListScreenArgs{std::move(group)})});
    // Read straight after the push, while the current widget is still the page whose end is
    // awaited.
    QWidget *page = navigator->currentWidget();
    if (!page)
        co_return;
    // Not qCoro(page, &QObject::destroyed): its queued resumption goes to the page, and a
    // deleted page drops it, so the group would stay open for good.
    Completer<void> closed;
    // Connected without a receiver, so the lambda runs directly inside the signal.
    QObject::connect(page, &QObject::destroyed, [closed]() mutable { closed.complete(); });
    co_await closed.future();
}
