#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>

class QWidget;

// A route to open: its name and its argument (a screen's own arguments record).
struct RouteSettings {
    QString name;
    QVariant arguments;
};

class AppRouteNotFound : public std::runtime_error {
public:
    AppRouteNotFound() : std::runtime_error("app route not found") { }
};

// The routes of the app screen's content: "/" the network groups screen and "/miners_list" the
// miners list screen of the group its arguments name. The table is defined above the screens
// it builds (screens/app_routes.cpp), so that navigation includes none of them.
class AppRoutes {
public:
    using PageBuilder = std::function<QWidget *(const RouteSettings &settings)>;

    static const QMap<QString, PageBuilder> &appRoutesMap();
    // The page of the route; throws AppRouteNotFound for a missing or unknown name.
    static QWidget *getRouteBuilder(const std::optional<RouteSettings> &settings);
};
