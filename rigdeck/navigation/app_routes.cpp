#include "navigation/app_routes.h"

#include "navigation/app_navigator.h"
#include "navigation/route_placeholder.h"
#include "screens/common/rigdeck_app.h"
#include "screens/miners_list_screen/miners_list_screen_args.h"
#include "screens/network_groups_screen/controllers/network_group_list_controller.h"
#include "screens/network_groups_screen/network_groups_screen.h"

#include <QShortcut>
#include <QTimer>

namespace {

// Stands for the miners list until it exists: Escape closes it, and as the list does, its
// closing restarts the groups' statistics loop one turn later.
QWidget *minersListPage(const RouteSettings &settings)
{
    auto *page = new RoutePlaceholder(QStringLiteral("route_placeholder.miners_list"));
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), page);
    QObject::connect(close, &QShortcut::activated, page, [] {
        if (AppNavigator *navigator = RigdeckApp::rootNavigator())
            navigator->pop();
    });
    const auto group = settings.arguments.value<MinersListScreenArgs>().group;
    QObject::connect(page, &QObject::destroyed, [weak = std::weak_ptr(group)] {
        QTimer::singleShot(0, [weak] {
            if (const auto group = weak.lock(); group && group->list())
                group->list()->refreshStatistics();
        });
    });
    return page;
}

} // namespace
#include "screens/common/widgets/app_error_widget.h"

const QMap<QString, AppRoutes::PageBuilder> &AppRoutes::appRoutesMap()
{
    static const QMap<QString, PageBuilder> routes = {
        {QStringLiteral("/"), [](const RouteSettings &) { return new NetworkGroupsScreen; }},
        {QStringLiteral("/miners_list"), minersListPage},
    };
    return routes;
}

QWidget *AppRoutes::getRouteBuilder(const std::optional<RouteSettings> &settings)
{
    if (!settings || !appRoutesMap().contains(settings->name))
        throw AppRouteNotFound();
    // A screen that fails to build shows the error view in its place.
    const PageBuilder builder = appRoutesMap().value(settings->name);
    return buildGuarded([&] { return builder(*settings); });
}
