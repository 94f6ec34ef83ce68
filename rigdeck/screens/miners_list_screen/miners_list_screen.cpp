#include "screens/miners_list_screen/miners_list_screen.h"

#include "exceptions/app_exception.h"
#include "navigation/app_navigator.h"
#include "navigation/route_placeholder.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_error_widget.h"
#include "screens/miners_list_screen/app_miners_list_environment.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_screen_args.h"
#include "screens/network_groups_screen/controllers/network_group_controller.h"

#include <QShortcut>
#include <QVBoxLayout>

MinersListScreen::MinersListScreen(const QVariant &arguments, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto args = arguments.canConvert<MinersListScreenArgs>() ? arguments.value<MinersListScreenArgs>()
                                                                   : MinersListScreenArgs{};
    if (!args.group) {
        layout->addWidget(new AppErrorWidget(
            std::make_exception_ptr(AppException(QStringLiteral("Unknown Miner list arguments")))));
        return;
    }
    _listController = std::make_unique<MinerListController>(args.group, args.group->list(),
                                                            std::make_shared<AppMinersListEnvironment>(this));
    // The list's views come with the next screen; until then Escape leads back to the groups.
    layout->addWidget(new RoutePlaceholder(QStringLiteral("route_placeholder.miners_list")));
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, [] {
        if (AppNavigator *navigator = RigdeckApp::rootNavigator())
            navigator->pop();
    });
}

MinersListScreen::~MinersListScreen()
{
    if (_listController)
        _listController->dispose();
}
