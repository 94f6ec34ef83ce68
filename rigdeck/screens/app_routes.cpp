/*
 * Keeps the table of route names and builds the screen for the one asked for; of the two screens
 * only the miners list is given the route's arguments.
 */
#include "navigation/app_routes.h"

#include "screens/common/widgets/app_error_widget.h"
#include "screens/miners_list_screen/miners_list_screen.h"
#include "screens/network_groups_screen/network_groups_screen.h"

const QMap<QString, AppRoutes::PageBuilder> &AppRoutes::appRoutesMap()
{
    static const QMap<QString, PageBuilder> routes = {
        {QStringLiteral("/"), [](const RouteSettings &) { return new NetworkGroupsScreen; }},
        {QStringLiteral("/miners_list"),
         [](const RouteSettings &settings) { return new MinersListScreen(settings.arguments); }},
    };
    return routes;
}

QWidget *AppRoutes::getRouteBuilder(const std::optional<RouteSettings> &settings)
{
    // Thrown outside the guarded build, so no error view replaces it and the caller has to handle
    // it.
    if (!settings || !appRoutesMap().contains(settings->name))
        throw AppRouteNotFound();
    // A screen that fails to build shows the error view in its place.
    const PageBuilder builder = appRoutesMap().value(settings->name);
    return buildGuarded([&] { return builder(*settings); });
}
