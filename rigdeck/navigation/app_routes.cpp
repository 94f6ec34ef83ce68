/*
 * Turns a route's name into a new page through a fixed table of builders.
 */
#include "navigation/app_routes.h"

#include "navigation/route_placeholder.h"
#include "screens/common/widgets/app_error_widget.h"

// Built on the first call and kept for the whole run, so the returned reference stays good.
const QMap<QString, AppRoutes::PageBuilder> &AppRoutes::appRoutesMap()
{
    static const QMap<QString, PageBuilder> routes = {
        {QStringLiteral("/"),
         [](const RouteSettings &) {
             return new RoutePlaceholder(QStringLiteral("route_placeholder.network_groups"));
         }},
        {QStringLiteral("/miners_list"),
         [](const RouteSettings &) {
             return new RoutePlaceholder(QStringLiteral("route_placeholder.miners_list"));
         }},
    };
    return routes;
}

QWidget *AppRoutes::getRouteBuilder(const std::optional<RouteSettings> &settings)
{
    // The empty optional is tested first, as reading its name would be undefined. No settings and
    // an unknown name throw the same exception.
    if (!settings || !appRoutesMap().contains(settings->name))
        throw AppRouteNotFound();
    // A screen that fails to build shows the error view in its place.
    const PageBuilder builder = appRoutesMap().value(settings->name);
    return buildGuarded([&] { return builder(*settings); });
}
